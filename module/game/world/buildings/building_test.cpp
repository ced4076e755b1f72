// Building definitions and placements read from their elements; the In
// and Out points, position, area and the bodies inside.
#include "module/game/world/buildings/building.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "module/framework/test/geometry_printers.h"
#include "module/game/base/unset_value.h"
#include "module/game/test/building_access.h"
#include "module/game/test/game_fixture.h"
#include "module/game/world/buildings/layer_placement.h"
#include "module/game/world/runners/platform_runner.h"
#include "module/game/world/runners/trapezoid_runner.h"
#include "module/game/world/triggers/trigger_kinds.h"
#include "module/game/world/triggers/trigger_runner.h"

namespace {

// On the fake host: buildings make level objects, and those runners.
class BuildingTest : public GameTest {};
using LayerPlacementTest = BuildingTest;

// The float form of the unset value, for comparing fields read as float.
constexpr float kUnset = float(kUnsetValue);

// Returns the document's first child; a parse failure also fails the expectation and yields an
// empty node.
pugi::xml_node parse(pugi::xml_document& document, const std::string& xml) {
  EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
  return document.first_child();
}

std::vector<std::string> names(const std::vector<pugi::xml_node>& elements) {
  std::vector<std::string> out;
  for (const pugi::xml_node& element : elements) out.emplace_back(element.name());
  return out;
}

// Each case traces the constructor: OutX defaults to Width, width and height are the absolute
// In–Out distances, and Height and unreadable numbers count for nothing, e.g. InX 50 with OutX 20
// gives width 30.
TEST_F(BuildingTest, DefinitionsTakeTheirSizeFromTheInAndOutPoints) {
  struct Case {
    const char* xml;
    double inX, inY, outX, outY;
    float width, height;
  };
  const Case cases[] = {
      {R"(<Roof Width="300" Height="77"/>)", 0, 0, 300, 0, 300, 0},
      {R"(<Roof InX="50" OutX="20"/>)", 50, 0, 20, 0, 30, 0},
      {R"(<Roof Width="300" OutX="120" OutY="-40"/>)", 0, 0, 120, -40, 120, 40},
      {R"(<Roof Width="10" InX="-5" InY="25" OutX="5" OutY="5"/>)", -5, 25, 5, 5, 10, 20},
      {R"(<Roof Height="50"/>)", 0, 0, 0, 0, 0, 0},
      {R"(<Roof Width="abc" OutY="x"/>)", 0, 0, 0, 0, 0, 0},
  };
  LevelObjectMap lookup;
  for (const Case& c : cases) {
    pugi::xml_document document;
    const Building building(parse(document, c.xml), lookup);
    EXPECT_EQ(building.getName(), "Roof");
    EXPECT_EQ(building.inPoint().x, c.inX) << c.xml;
    EXPECT_EQ(building.inPoint().y, c.inY) << c.xml;
    EXPECT_EQ(building.outPoint().x, c.outX) << c.xml;
    EXPECT_EQ(building.outPoint().y, c.outY) << c.xml;
    EXPECT_EQ(building.width(), c.width) << c.xml;
    EXPECT_EQ(building.height(), c.height) << c.xml;
    // Before any position is set, the right edge equals the width.
    EXPECT_EQ(BuildingTestAccess::rightEdge(building), c.width) << c.xml;
    // No box has been set, so the area is the empty rectangle.
    EXPECT_EQ(building.area(), scene2d::CCRect()) << c.xml;
    EXPECT_FALSE(building.isOccupied());
  }
}

TEST_F(BuildingTest, ObjectElementsAreWalkedDepthFirstWithoutTheLevelObjectsOwnLists) {
  pugi::xml_document document;
  const pugi::xml_node house = parse(document, R"(
    <House Width="10">
      <Roof X="1"><Chimney Y="2"><Smoke/></Chimney><Elements><Image/><Platform/></Elements></Roof>
      text between
      <Objects><Crane/><Lift/></Objects>
      <Lift><Objects><Crane/></Objects><Cab/></Lift>
      <Elements/>
    </House>)");
  // The walk gives Roof, then its Chimney and Smoke; Roof's Elements, the text, the Objects list,
  // Lift's own Objects and the trailing Elements are all skipped, and Cab comes after Lift.
  EXPECT_EQ(names(Building::objectElements(house)),
            (std::vector<std::string>{"Roof", "Chimney", "Smoke", "Lift", "Cab"}));
}

TEST_F(BuildingTest, ACloneIsANewBuildingOfTheSameDefinition) {
  pugi::xml_document document;
  LevelObjectMap lookup;
  const pugi::xml_node element = parse(document, R"(<Roof Width="300" InY="4"/>)");
  Building definition(element, lookup);
  definition.setPosition(Point3D{100, 50, 0});
  definition.setInPoint(Point3D{7, 7, 0});
  // The building only stores and compares body pointers, never dereferencing them, so any address
  // serves here.
  definition.addBody(reinterpret_cast<ModelHuman*>(&definition));

  const std::unique_ptr<Building> a = definition.clone();
  const std::unique_ptr<Building> b = definition.clone();
  ASSERT_NE(a.get(), b.get());
  for (const Building* copy : {a.get(), b.get()}) {
    EXPECT_EQ(copy->element(), element);
    EXPECT_EQ(&copy->objectLookup(), &lookup);
    EXPECT_EQ(copy->getName(), "Roof");
    EXPECT_EQ(copy->inPoint().x, 0.0);
    EXPECT_EQ(copy->inPoint().y, 4.0) << "read again from the element, not copied";
    EXPECT_EQ(copy->position().x, 0.0);
    // 300 comes from the element's Width again, and the definition's position of x 100 is ignored.
    EXPECT_EQ(BuildingTestAccess::rightEdge(*copy), 300.0f);
    EXPECT_FALSE(copy->isOccupied());
  }
  // Moving one clone leaves the other where it was.
  a->setPosition(Point3D{1, 2, 0});
  EXPECT_EQ(b->position().x, 0.0);
}

TEST_F(BuildingTest, PositionMovesTheRightEdgeAndTheBoxIsRelativeToIt) {
  pugi::xml_document document;
  LevelObjectMap lookup;
  Building building(parse(document, R"(<Roof InX="20" OutX="320"/>)"), lookup);
  building.setPosition(Point3D{1000.5, -40, 0});
  // The width is |320 - 20| = 300, so the edge is 1000.5 + 300.
  EXPECT_EQ(BuildingTestAccess::rightEdge(building), 1300.5f);
  building.setLayerIndex(3);
  EXPECT_EQ(BuildingTestAccess::layerIndex(building), 3);

  building.setArea(nullptr);
  EXPECT_EQ(building.area(), scene2d::CCRect()) << "no box: the empty rectangle at (0, 0)";
  const scene2d::CCRect box(10, -20, 300, 400);
  building.setArea(&box);
  // The box is shifted by the position: 1000.5 + 10 and -40 - 20.
  EXPECT_EQ(building.area(), scene2d::CCRect(1010.5f, -60, 300, 400));
  building.setArea(nullptr);
  EXPECT_EQ(building.area(), scene2d::CCRect(1010.5f, -60, 300, 400)) << "no box changes nothing";
}

TEST_F(BuildingTest, RemoveBodyAnswersWhatIsLeft) {
  pugi::xml_document document;
  LevelObjectMap lookup;
  Building building(parse(document, "<Roof/>"), lookup);
  int first = 0, second = 0, stranger = 0;
  // The building only compares these addresses of local ints and never dereferences them.
  auto* a = reinterpret_cast<ModelHuman*>(&first);
  auto* b = reinterpret_cast<ModelHuman*>(&second);
  auto* c = reinterpret_cast<ModelHuman*>(&stranger);

  struct Step {
    const char* what;
    ModelHuman* body;
    int result;
    size_t inside;
  };
  building.addBody(a);
  building.addBody(b);
  // The list is now a, b, a, so a is listed twice.
  building.addBody(a);
  // Trace: removing c finds nothing; removing the first a leaves b, a; removing b leaves a;
  // removing the last a empties the list; removing a from the empty list gives -1.
  const Step steps[] = {
      {"a body never listed", c, -1, 3},
      {"the first of a listed twice", a, 1, 2},
      {"one of two", b, 1, 1},
      {"the only body", a, 0, 0},
      {"from an empty list", a, -1, 0},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(building.removeBody(s.body), s.result) << s.what;
    EXPECT_EQ(BuildingTestAccess::bodiesInside(building).size(), s.inside) << s.what;
    EXPECT_EQ(building.isOccupied(), s.inside > 0) << s.what;
  }
  building.addBody(b);
  EXPECT_TRUE(building.contains(b));
  EXPECT_FALSE(building.contains(a));
  // clearBodies empties the list whatever it held.
  building.clearBodies();
  EXPECT_FALSE(building.isOccupied());
}

// The cases expect DeltaX and DeltaY to stay unset when missing, never a box without BoxX, the
// other box fields unset when only BoxX is given, and an In or Out point only when its X is given.
TEST_F(LayerPlacementTest, AttributesDefaultsAndUnsetValues) {
  struct Case {
    const char* xml;
    float deltaX, deltaY;
    bool hasBox;
    scene2d::CCRect box;
    bool hasIn, hasOut;
    Point3D in, out;
  };
  const scene2d::CCRect none;
  const Point3D origin;
  const Case cases[] = {
      {R"(<Roof DeltaX="10" DeltaY="-5"/>)", 10, -5, false, none, false, false, origin, origin},
      {"<Roof/>", kUnset, kUnset, false, none, false, false, origin, origin},
      {R"(<Roof DeltaX="0" DeltaY="0" BoxX="1" BoxY="2" BoxWidth="3" BoxHeight="4"/>)", 0, 0, true,
       scene2d::CCRect(1, 2, 3, 4), false, false, origin, origin},
      {R"(<Roof DeltaX="0" DeltaY="0" BoxX="5"/>)", 0, 0, true, scene2d::CCRect(5, kUnset, kUnset, kUnset), false, false,
       origin, origin},
      {R"(<Roof BoxY="2" BoxWidth="3" BoxHeight="4"/>)", kUnset, kUnset, false, none, false, false, origin, origin},
      {R"(<Roof BoxX="3.5e38" BoxWidth="3"/>)", kUnset, kUnset, false, none, false, false, origin, origin},
      {R"(<Roof InX="7"/>)", kUnset, kUnset, false, none, true, false, Point3D{7, 0, 0}, origin},
      {R"(<Roof InY="7" OutY="8"/>)", kUnset, kUnset, false, none, false, false, origin, origin},
      {R"(<Roof InX="-1" InY="2" OutX="9" OutY="-3"/>)", kUnset, kUnset, false, none, true, true, Point3D{-1, 2, 0},
       Point3D{9, -3, 0}},
  };
  for (const Case& c : cases) {
    pugi::xml_document document;
    const LayerPlacement placement(parse(document, c.xml));
    EXPECT_EQ(placement.name(), "Roof");
    EXPECT_EQ(placement.element(), document.first_child());
    // A placement starts with no building attached.
    EXPECT_EQ(placement.building(), nullptr);
    EXPECT_EQ(placement.delta().x, double(c.deltaX)) << c.xml;
    EXPECT_EQ(placement.delta().y, double(c.deltaY)) << c.xml;
    EXPECT_EQ(placement.delta().z, 0.0) << c.xml;
    ASSERT_EQ(placement.box().has_value(), c.hasBox) << c.xml;
    EXPECT_EQ(placement.box().value_or(none), c.box) << c.xml;
    const Point3D in = placement.inPoint().value_or(origin);
    const Point3D out = placement.outPoint().value_or(origin);
    EXPECT_EQ(in.x, c.in.x) << c.xml;
    EXPECT_EQ(in.y, c.in.y) << c.xml;
    EXPECT_EQ(out.x, c.out.x) << c.xml;
    EXPECT_EQ(out.y, c.out.y) << c.xml;
  }
  // A null node reads nothing, so the public deltaX field stays unset.
  EXPECT_TRUE(isUnsetValue(LayerPlacement(pugi::xml_node()).deltaX));
}

}  // namespace

namespace {

// Library objects and a building placing them, on the fake host.
class BuildingObjectsTest : public GameTest {
 protected:
  // Level objects made by the library and the buildings are destroyed before the base teardown.
  void TearDown() override {
    destroyAllLevelObjects();
    GameTest::TearDown();
  }
  void library(const std::string& xml) {
    // Each child of the library root becomes a definition keyed by its element name; a later
    // duplicate name replaces the earlier entry.
    for (const pugi::xml_node& child : parse(libraryDocument_, xml).children())
      lookup_[child.name()] = new LevelObject(child, triggerKinds());
  }

  // Kept as a member so that the library's nodes live as long as the fixture.
  pugi::xml_document libraryDocument_;
  LevelObjectMap lookup_;
};

// The house's definition holds Ledge, found in the library, and Shed, not found and so anonymous,
// with a Lamp child walked after it; the placement adds one more Lamp at X 50.
TEST_F(BuildingObjectsTest, ObjectsAreInstancesOfTheLibraryOrAnonymousAndTheRunnerListsFollowTheSets) {
  library(R"(<Lib>
      <Ledge><Elements><Platform Width="10" Height="1"/><Trigger Type="2" Width="5" Height="5"/><Trapezoid Width="3"/></Elements>
        <Objects><Lamp X="2" Y="3"/></Objects></Ledge>
      <Lamp><Elements><Platform Width="1" Height="1"/><Trigger Type="0" Width="1" Height="1"/></Elements></Lamp></Lib>)");
  pugi::xml_document document;
  const pugi::xml_node element = parse(document, R"(
    <House Width="100"><Ledge X="5" Y="6"/><Shed X="-1"><Elements><Trapezoid Width="9"/></Elements><Lamp/></Shed></House>)");
  pugi::xml_document placementDocument;
  const pugi::xml_node placement = parse(placementDocument, R"(<House><Lamp X="50"/></House>)");
  const size_t before = lookup_.size();
  Building house(element, lookup_);
  house.addObjectsOf(placement);
  house.collectRunners();

  // Ledge (an instance with its Lamp inside), the anonymous Shed, the Lamp
  // under Shed (walked depth first), then the placement's Lamp.
  ASSERT_EQ(house.objects().size(), 4u);
  const LevelObject& ledge = *house.objects()[0];
  EXPECT_EQ(ledge.name(), "Ledge");
  EXPECT_NE(&ledge, lookup_.at("Ledge")) << "a new instance, not the definition";
  const LevelObject& shed = *house.objects()[1];
  // Shed is not in the library, so it gets a six-character alphanumeric name.
  ASSERT_EQ(shed.name().size(), 6u);
  for (char c : shed.name()) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << shed.name();
  // Only Shed is added to the lookup; Ledge and both Lamps are library names.
  EXPECT_EQ(lookup_.size(), before + 1);
  EXPECT_EQ(lookup_.at(shed.name()), &shed) << "entered under its random name";
  // The offsets are each element's X and Y, with 0 where missing: Ledge (5, 6), Shed (-1, 0), its
  // Lamp (0, 0) and the placement's Lamp (50, 0).
  const double offsets[][2] = {{5, 6}, {-1, 0}, {0, 0}, {50, 0}};
  for (size_t i = 0; i < 4; ++i) {
    ASSERT_NE(house.objects()[i]->offset(), nullptr) << i;
    EXPECT_EQ(house.objects()[i]->offset()->x, offsets[i][0]) << i;
    EXPECT_EQ(house.objects()[i]->offset()->y, offsets[i][1]) << i;
  }

  // Sets: Ledge's, its Lamp's, Shed's, Lamp, Lamp.
  ASSERT_EQ(house.elementSets().size(), 5u);
  // Counted set by set: platforms 1 + 1 + 0 + 1 + 1 = 4, trapezoids from Ledge and Shed = 2,
  // triggers 1 + 1 + 0 + 1 + 1 = 4, so 10 runners in all.
  EXPECT_EQ(house.platforms().size(), 4u);
  EXPECT_EQ(house.trapezoids().size(), 2u);
  EXPECT_EQ(house.triggers().size(), 4u);
  EXPECT_TRUE(house.tricks().empty());
  EXPECT_EQ(house.allRunners().size(), 10u);
  // The expected lists are rebuilt from the per-kind lists in the order collectRunners appends
  // them.
  std::vector<QuadRunner*> collision(house.platforms().begin(), house.platforms().end());
  collision.insert(collision.end(), house.trapezoids().begin(), house.trapezoids().end());
  EXPECT_EQ(house.collisionRunners(), collision) << "platforms, then trapezoids";
  std::vector<QuadRunner*> contact = collision;
  contact.insert(contact.end(), house.triggers().begin(), house.triggers().end());
  EXPECT_EQ(house.contactRunners(), contact) << "then triggers";

  // A second building of the same definition has runners of its own.
  Building other(element, lookup_);
  other.addObjectsOf(placement);
  other.collectRunners();
  ASSERT_EQ(other.allRunners().size(), 10u);
  // None of the second building's runners appears in the first house's list, so the two buildings
  // share no runner.
  for (Runner* runner : other.allRunners())
    EXPECT_EQ(std::count(house.allRunners().begin(), house.allRunners().end(), runner), 0);
}

}  // namespace
