// Reading body description files: the Type rows, the numbers carried from
// one element to the next, numbered attributes, several files into one
// description, and documents that add nothing.
#include <functional>
#include <string>
#include <vector>

#include "module/game/body/body_description.h"
#include "module/game/test/game_fixture.h"
#include "module/game/test/xml_document_cache_access.h"

namespace {

using Names = std::vector<std::string>;

// Always writes all three sections under a Scene root, empty or not.
std::string scene(const std::string& nodes, const std::string& edges = "", const std::string& figures = "") {
  return "<Scene><Nodes>" + nodes + "</Nodes><Edges>" + edges + "</Edges><Figures>" + figures + "</Figures></Scene>";
}

struct DescriptionCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;  // path, text ("" = no such file)
  // Runs on the description after every path was loaded in order.
  std::function<void(const BodyDescription&)> check;
};

// Each case runs in Cases below with a fresh cache and file set.
const DescriptionCase kDescriptionCases[] = {
    {"Y is negated; X, Z and Mass as written",
     {{"a.xml", scene(R"(<NPivot Type="Node" X="3.5" Y="10" Z="2" Mass="1.5"/>)")}},
     [](const BodyDescription& d) {
       ASSERT_EQ(d.nodes().size(), 1u);
       const NodeDescription& n = d.nodes()[0];
       EXPECT_EQ(n.name, "NPivot");
       EXPECT_EQ(n.type, "Node");
       EXPECT_EQ(n.x, 3.5f);
       // readPosition negates Y, so 10 reads as −10.
       EXPECT_EQ(n.y, -10.0f);
       EXPECT_EQ(n.z, 2.0f);
       EXPECT_EQ(n.mass, 1.5f);
     }},
    {"integers are base-10 prefixes: \"true\" is 0, \"1\" is 1; a flag is true from its first letter",
     {{"a.xml", scene(R"(<A Type="Node" Fixed="true" Collisible="1" Cloth="0x10"/><B Type="Node" Fixed="1"/>)", "",
                      R"(<F Type="Triangle" Shading="yes"/><F Type="Triangle" Shading="Y"/>)"
                      R"(<F Type="Triangle" Shading="no"/><F Type="Triangle" Shading="true"/>)")}},
     [](const BodyDescription& d) {
       ASSERT_EQ(d.nodes().size(), 2u);
       // Fixed="true" reads 0 because only a leading base-10 number counts.
       EXPECT_EQ(d.nodes()[0].fixed, 0);
       EXPECT_EQ(d.nodes()[0].collisible, 1);
       EXPECT_EQ(d.nodes()[0].cloth, 0) << "no hexadecimal forms";
       EXPECT_EQ(d.nodes()[1].fixed, 1);
       ASSERT_EQ(d.figures().size(), 4u);
       // Shading is judged by its first letter: yes, Y and true give true, and no gives false.
       EXPECT_TRUE(d.figures()[0].shading);
       EXPECT_TRUE(d.figures()[1].shading);
       EXPECT_FALSE(d.figures()[2].shading);
       EXPECT_TRUE(d.figures()[3].shading);
     }},
    {"a Type in lower case reads nothing and carries the element before it",
     {{"a.xml", scene(R"(<A Type="Node" X="1" Y="2" Mass="3" Collisible="1" Attenuation="0.5"/>)"
                      R"(<B Type="node" X="9" Y="9" Mass="9" Collisible="0"/>)")}},
     [](const BodyDescription& d) {
       ASSERT_EQ(d.nodes().size(), 2u);
       const NodeDescription& b = d.nodes()[1];
       EXPECT_EQ(b.name, "B");
       EXPECT_EQ(b.type, "node");
       // B's Type matches no row, so its own X, Y, Mass and Collisible are ignored and A's values
       // remain, with Y still −2.
       EXPECT_EQ(b.x, 1.0f);
       EXPECT_EQ(b.y, -2.0f);
       EXPECT_EQ(b.mass, 3.0f);
       EXPECT_EQ(b.collisible, 1);
       EXPECT_EQ(b.attenuation, 0.5f);
     }},
    {"a Type compares its whole length",
     {{"a.xml", scene(R"(<A Type="Node " X="4"/><B Type="Nod" X="5"/>)")}},
     [](const BodyDescription& d) {
       ASSERT_EQ(d.nodes().size(), 2u);
       // Neither "Node " nor "Nod" equals "Node", so X is never read and stays at 0.
       EXPECT_EQ(d.nodes()[0].x, 0.0f);
       EXPECT_EQ(d.nodes()[1].x, 0.0f);
     }},
    {"a CenterOfMass after a Node carries its Attenuation, Collisible, Passive and Cloth",
     {{"a.xml", scene(R"(<N Type="Node" Attenuation="0.25" Collisible="1" Passive="1" Cloth="1" Visible="1"/>)"
                      R"(<COM Type="CenterOfMass" X="7" NodesCount="2" ChildNode1="N" ChildNode2="M"/>)")}},
     [](const BodyDescription& d) {
       ASSERT_EQ(d.nodes().size(), 2u);
       const NodeDescription& com = d.nodes()[1];
       // The CenterOfMass row reads position, Fixed, Visible and the children, so these four
       // values come from N.
       EXPECT_EQ(com.attenuation, 0.25f);
       EXPECT_EQ(com.collisible, 1);
       EXPECT_EQ(com.passive, 1);
       EXPECT_EQ(com.cloth, 1);
       EXPECT_EQ(com.visible, 0) << "read by its own row";
       EXPECT_EQ(com.childNames, (Names{"N", "M"}));
       EXPECT_TRUE(com.childWeights.empty()) << "a centre of mass carries no weights";
     }},
    {"a Node without Attenuation has 0 even after one with it",
     {{"a.xml", scene(R"(<A Type="Node" Attenuation="0.5"/><B Type="Node"/>)")}},
     [](const BodyDescription& d) {
       ASSERT_EQ(d.nodes().size(), 2u);
       // The Node row reads Attenuation, and the missing attribute reads 0.
       EXPECT_EQ(d.nodes()[1].attenuation, 0.0f);
     }},
    {"a MacroNode of 3 with two children given: the third is empty with weight 0; index 0 is never read",
     {{"a.xml", scene(R"(<M Type="MacroNode" NodesCount="3" ChildNode0="zero" ChildNode1="a" ChildNode2="b")"
                      R"( LCC0="9" LCC1="0.5" LCC2="0.25"/><P Type="Node"/>)")}},
     [](const BodyDescription& d) {
       ASSERT_EQ(d.nodes().size(), 2u);
       // Count 3: ChildNode1, ChildNode2 and the missing ChildNode3 give a, b and an empty name,
       // and the missing LCC3 reads 0.
       EXPECT_EQ(d.nodes()[0].childCount, 3);
       EXPECT_EQ(d.nodes()[0].childNames, (Names{"a", "b", ""}));
       EXPECT_EQ(d.nodes()[0].childWeights, (std::vector<float>{0.5f, 0.25f, 0.0f}));
       EXPECT_TRUE(d.nodes()[1].childNames.empty()) << "arrays are new for every element";
       EXPECT_TRUE(d.nodes()[1].childWeights.empty());
     }},
    {"an Edge carries the Tension of the muscle before it; texts are new; sub-nodes from 1",
     {{"a.xml", scene("",
                      R"(<M Type="Muscle" Length="20" Tension="7" Collisible="1" End1="a" End2="b")"
                      R"( SubNodesCount="2" SubNode1="s1" SubNode2="s2"/>)"
                      R"(<E Type="Edge" Length="30" End1="c"/><X Type="edge" End1="z"/>)")}},
     [](const BodyDescription& d) {
       ASSERT_EQ(d.edges().size(), 3u);
       const EdgeDescription& m = d.edges()[0];
       // Only the Muscle row reads Tension.
       EXPECT_EQ(m.tension, 7);
       EXPECT_EQ(m.subNodeNames, (Names{"s1", "s2"}));
       const EdgeDescription& e = d.edges()[1];
       EXPECT_EQ(e.name, "E");
       EXPECT_EQ(e.length, 30.0f);
       // The Edge row does not read Tension, so 7 remains from M.
       EXPECT_EQ(e.tension, 7);
       EXPECT_EQ(e.collisible, 0) << "read by the Edge row";
       EXPECT_EQ(e.end1, "c");
       // startElement cleared End2, and E gives none.
       EXPECT_EQ(e.end2, "");
       // SubNodesCount is absent, so the Edge row reads 0.
       EXPECT_EQ(e.subNodeCount, 0);
       EXPECT_TRUE(e.subNodeNames.empty());
       const EdgeDescription& x = d.edges()[2];
       EXPECT_EQ(x.end1, "") << "another Type reads no texts";
       // Type edge matches no row: its texts are cleared, but Length 30 remains from E.
       EXPECT_EQ(x.length, 30.0f);
       EXPECT_TRUE(x.subNodeNames.empty());
     }},
    {"figures: texts new per element, the five values and Shading carried",
     {{"a.xml", scene("", "",
                      R"(<F Type="Capsule" Edge="e" Radius1="10" Radius2="11" Margin1="0.1" Margin2="0.2"/>)"
                      R"(<F Type="Triangle" Node1="a" Node2="b" Node3="c"/><F Type="MuscleLine" Edge="m" Width="4"/>)"
                      R"(<F Type="NodePoint" Node="n" Radius="6"/><F Type="EdgeLine" Edge="l" Width="2"/>)"
                      R"(<F Type="COMLocator" Node="COM" Radius="3"/>)")}},
     [](const BodyDescription& d) {
       ASSERT_EQ(d.figures().size(), 6u);
       const FigureDescription& capsule = d.figures()[0];
       EXPECT_EQ(capsule.edge, "e");
       EXPECT_EQ(capsule.values[0], 10.0f);
       EXPECT_EQ(capsule.values[1], 11.0f);
       EXPECT_EQ(capsule.values[2], 0.1f);
       EXPECT_EQ(capsule.values[3], 0.2f);
       const FigureDescription& triangle = d.figures()[1];
       // The Triangle row reads only Shading and its three nodes, so values[0] keeps the capsule's
       // 10.
       EXPECT_EQ(triangle.edge, "");
       EXPECT_EQ(triangle.values[0], 10.0f);
       EXPECT_EQ(triangle.node1, "a");
       EXPECT_EQ(triangle.node3, "c");
       // MuscleLine writes its Width into values[4].
       EXPECT_EQ(d.figures()[2].values[4], 4.0f);
       EXPECT_EQ(d.figures()[2].node1, "");
       EXPECT_EQ(d.figures()[3].node, "n");
       EXPECT_EQ(d.figures()[3].values[0], 6.0f);
       EXPECT_EQ(d.figures()[4].edge, "l");
       EXPECT_EQ(d.figures()[4].values[0], 2.0f);
       EXPECT_EQ(d.figures()[5].node, "COM");
       EXPECT_EQ(d.figures()[5].values[0], 3.0f);
       // No later figure writes values[4], so the MuscleLine's 4 remains.
       EXPECT_EQ(d.figures()[5].values[4], 4.0f);
     }},
    {"two files: the first file's records, then the second's; each file starts from zero",
     {{"0.xml", scene(R"(<A Type="Node" Mass="2" Collisible="1"/>)", R"(<E Type="Edge" End1="A" End2="B"/>)")},
      {"hat.xml", scene(R"(<B Type="node"/><C Type="Node"/>)", R"(<F Type="Edge" End1="B" End2="C"/>)")}},
     [](const BodyDescription& d) {
       ASSERT_EQ(d.nodes().size(), 3u);
       EXPECT_EQ(d.nodes()[0].name, "A");
       EXPECT_EQ(d.nodes()[1].name, "B");
       // Each load starts its sections from a fresh record, so B, whose Type matches no row, keeps
       // nothing of A.
       EXPECT_EQ(d.nodes()[1].mass, 0.0f) << "nothing carried across files";
       EXPECT_EQ(d.nodes()[1].collisible, 0);
       EXPECT_EQ(d.nodes()[2].name, "C");
       ASSERT_EQ(d.edges().size(), 2u);
       EXPECT_EQ(d.edges()[1].name, "F");
     }},
    {"a path that names no file adds nothing; the paths after it are read",
     {{".xml", ""}, {"b.xml", scene(R"(<B Type="Node"/>)")}},
     [](const BodyDescription& d) {
       ASSERT_EQ(d.nodes().size(), 1u);
       EXPECT_EQ(d.nodes()[0].name, "B");
     }},
    {"a root other than Scene adds nothing",
     {{"a.xml", "<scene><Nodes><A Type=\"Node\"/></Nodes></scene>"},
      {"b.xml", "<Body><Scene><Nodes><A Type=\"Node\"/></Nodes></Scene></Body>"}},
     [](const BodyDescription& d) { EXPECT_TRUE(d.nodes().empty()); }},
    {"a missing section adds nothing for itself; the first of each name is read; other elements ignored",
     {{"a.xml", "<Scene><Other><X Type=\"Node\"/></Other><Edges><E Type=\"Edge\"/></Edges>"
                "<Edges><G Type=\"Edge\"/></Edges><Figures><!-- note --><F Type=\"Capsule\"/></Figures></Scene>"}},
     [](const BodyDescription& d) {
       // Nodes are read only from a section of that name, so Other is ignored.
       EXPECT_TRUE(d.nodes().empty());
       ASSERT_EQ(d.edges().size(), 1u);
       // Only the first Edges section is read.
       EXPECT_EQ(d.edges()[0].name, "E");
       // The comment inside Figures is not counted.
       EXPECT_EQ(d.figures().size(), 1u);
     }},
};

class BodyDescriptionTest : public GameTest {};

TEST_F(BodyDescriptionTest, Cases) {
  for (const DescriptionCase& c : kDescriptionCases) {
    SCOPED_TRACE(c.what);
    // Documents are cached by path and the cases reuse a.xml, so the cache is dropped before each
    // case.
    XmlDocumentCache::destroy();
    host().files.clear();
    for (const auto& [path, text] : c.files)
      if (!text.empty()) host().files[path].bytes = text;
    BodyDescription description;
    // Every path is loaded, with or without a file, and each load returns true.
    for (const auto& [path, text] : c.files) EXPECT_TRUE(description.load(path));
    c.check(description);
  }
}

TEST_F(BodyDescriptionTest, FilesAreTemporaryDocumentsAskedForByTheirPathAlone) {
  host().files["raw://bodies/0.xml"].bytes = scene(R"(<A Type="Node"/>)");
  BodyDescription description;
  description.load("raw://bodies/0.xml");
  description.load("missing.xml");
  ASSERT_EQ(description.nodes().size(), 1u);
  ASSERT_GE(host().openRequests.size(), 2u);
  // The first file opened is the path exactly as given.
  EXPECT_EQ(host().openRequests[0].first, "raw://bodies/0.xml") << "no folder put in front";
  // Both paths, the missing one too, are held as temporary documents, in load order.
  EXPECT_EQ(XmlDocumentCacheTestAccess::temporaryPaths(*XmlDocumentCache::instance()), (Names{"raw://bodies/0.xml", "missing.xml"}));
}

// Counts the arrays cannot hold: a negative one gives no names, one above
// 1024 is cut to 1024; each says so in the log.
TEST_F(BodyDescriptionTest, CountsOutsideTheArraysAreLoggedAndKeptWithin) {
  host().files["a.xml"].bytes =
      scene(R"(<M Type="MacroNode" NodesCount="-1" ChildNode1="a" LCC1="1"/>)"
            R"(<H Type="CenterOfMass" NodesCount="1000000000" ChildNode1="a" ChildNode1024="last"/>)",
            R"(<E Type="Edge" SubNodesCount="-1" SubNode1="s" End1="a"/>)"
            R"(<F Type="Muscle" SubNodesCount="1000000000" SubNode2="t"/>)");
  BodyDescription description;
  description.load("a.xml");
  ASSERT_EQ(description.nodes().size(), 2u);
  // A count of −1 becomes 0, so there are no names and, for the MacroNode, no weights.
  EXPECT_EQ(description.nodes()[0].childCount, 0);
  EXPECT_TRUE(description.nodes()[0].childNames.empty());
  EXPECT_TRUE(description.nodes()[0].childWeights.empty());
  // 10^9 is cut to 1024, so ChildNode1024 is still read into the last slot.
  EXPECT_EQ(description.nodes()[1].childCount, 1024);
  ASSERT_EQ(description.nodes()[1].childNames.size(), 1024u);
  EXPECT_EQ(description.nodes()[1].childNames[0], "a");
  EXPECT_EQ(description.nodes()[1].childNames[1023], "last");
  ASSERT_EQ(description.edges().size(), 2u);
  EXPECT_TRUE(description.edges()[0].subNodeNames.empty());
  EXPECT_EQ(description.edges()[0].end1, "a") << "the rest of the element is read";
  EXPECT_EQ(description.edges()[1].subNodeCount, 1024);
  EXPECT_EQ(description.edges()[1].subNodeNames.size(), 1024u);
  // SubNode2 lands at index 1 because names are numbered from 1.
  EXPECT_EQ(description.edges()[1].subNodeNames[1], "t");
  // Each clamped count logs one line, in element order, and ccLog wraps each message in this
  // prefix and brackets.
  EXPECT_EQ(host().output, (Names{
                               "scene2d debug info [body description: M NodesCount = -1 is negative; no names read]",
                               "scene2d debug info [body description: H NodesCount = 1000000000 cut to 1024]",
                               "scene2d debug info [body description: E SubNodesCount = -1 is negative; no names read]",
                               "scene2d debug info [body description: F SubNodesCount = 1000000000 cut to 1024]",
                           }));
}

}  // namespace
