// Config choice over scripted config lists, and forced config ids on Mesa.
#include <gtest/gtest.h>

#include <vector>

#include "module/engine/gl/egl_state.h"
#include "module/engine/test/fixture_gl.h"

namespace {

using namespace qkgl;

// One scripted config, in the order that plain() and the literal configs below fill it; the fields
// past id are the attributes that Candidate reads.
struct Config {
  EGLint id, red, green, blue, alpha, depth, stencil, samples, caveat, surfaceType, renderable;
};

// The scripted driver's configs; a handle is the config's index plus one.
std::vector<Config> g_configs;

// Stands in for eglGetConfigs: a null list answers only the count, and otherwise it writes handles
// capped at size, as listConfigs expects from its two calls.
EGLBoolean scriptedConfigs(EGLDisplay, EGLConfig* out, EGLint size, EGLint* count) {
  if (!out) {
    *count = EGLint(g_configs.size());
    return EGL_TRUE;
  }
  *count = std::min(size, EGLint(g_configs.size()));
  // Handle i+1 keeps every handle non-null; the third config is handle 3, which
  // ConfigsAreFoundByTheirIds checks.
  for (EGLint i = 0; i < *count; ++i) out[i] = reinterpret_cast<EGLConfig>(uintptr_t(i + 1));
  return EGL_TRUE;
}

EGLBoolean scriptedAttribute(EGLDisplay, EGLConfig config, EGLint name, EGLint* value) {
  // at() turns a handle outside the script into an exception instead of a read past the vector.
  const Config& c = g_configs.at(reinterpret_cast<uintptr_t>(config) - 1);
  switch (name) {
    case EGL_CONFIG_ID: *value = c.id; break;
    case EGL_RED_SIZE: *value = c.red; break;
    case EGL_GREEN_SIZE: *value = c.green; break;
    case EGL_BLUE_SIZE: *value = c.blue; break;
    case EGL_ALPHA_SIZE: *value = c.alpha; break;
    case EGL_DEPTH_SIZE: *value = c.depth; break;
    case EGL_STENCIL_SIZE: *value = c.stencil; break;
    case EGL_SAMPLES: *value = c.samples; break;
    case EGL_CONFIG_CAVEAT: *value = c.caveat; break;
    case EGL_SURFACE_TYPE: *value = c.surfaceType; break;
    case EGL_RENDERABLE_TYPE: *value = c.renderable; break;
    // Unknown attributes fail; since the code under test ignores the status, they would read as 0
    // there.
    default: return EGL_FALSE;
  }
  return EGL_TRUE;
}

constexpr EGLint W = EGL_WINDOW_BIT, ES2 = EGL_OPENGL_ES2_BIT, ES1 = EGL_OPENGL_ES_BIT, NONE = EGL_NONE;
constexpr EGLint SLOW = EGL_SLOW_CONFIG;

// A plain acceptable config: 8-bit RGB, no alpha, depth 24, window, ES 2.0.
Config plain(EGLint id) { return {id, 8, 8, 8, 0, 24, 0, 0, NONE, W, ES2}; }
// Copies c with one field replaced through a pointer to member, so each case names only the
// attribute it changes.
Config with(Config c, EGLint Config::*field, EGLint value) {
  c.*field = value;
  return c;
}

class EGLConfigTest : public GLTest {
 protected:
  // Only the two config queries are scripted; every other EGL and GL call still reaches the fake
  // driver started here.
  void SetUp() override {
    GLTest::SetUp();
    ASSERT_TRUE(gl().start(qkfake::GLStart{true, 16, 16, false}));
    gl().replace("eglGetConfigs", reinterpret_cast<void*>(scriptedConfigs));
    gl().replace("eglGetConfigAttrib", reinterpret_cast<void*>(scriptedAttribute));
  }
  // The chosen config's id, or 0 when none was chosen.
  EGLint choose(int32_t glVersion = 0x200) {
    // QkEGLChooseConfig takes its renderable bit from g_qkEGL.glVersion, so each choice sets it
    // first; the default 0x200 asks for ES 2.0.
    g_qkEGL.glVersion = glVersion;
    EGLConfig config = nullptr;
    if (!QkEGLChooseConfig(nullptr, &config)) return 0;
    EGLint id = 0;
    // Turns the chosen handle back into the scripted id the cases compare.
    scriptedAttribute(nullptr, config, EGL_CONFIG_ID, &id);
    return id;
  }
};

TEST_F(EGLConfigTest, EachRejectRuleKeepsAConfigOut) {
  struct Case {
    const char* rule;
    Config rejected;
  };
  const Case cases[] = {
      {"red below 5", with(plain(1), &Config::red, 4)},
      {"green below 6", with(plain(1), &Config::green, 5)},
      {"blue below 5", with(plain(1), &Config::blue, 4)},
      {"slow", with(plain(1), &Config::caveat, SLOW)},
      {"depth below 16", with(plain(1), &Config::depth, 15)},
      {"no window surfaces", with(plain(1), &Config::surfaceType, EGL_PBUFFER_BIT)},
      {"not ES 2.0 while another is", with(plain(1), &Config::renderable, ES1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    // The rejected one would score higher than the fallback (red 5).
    Config fallback = with(plain(2), &Config::red, 5);
    fallback.alpha = 8;
    g_configs = {c.rejected, fallback};
    EXPECT_EQ(choose(), 2);
    // Alone, it is still refused; but a version no config offers drops
    // that one test instead.
    g_configs = {c.rejected};
    // Alone, an ES 1-only config leaves no ES 2.0 config, so the renderable test is dropped and id
    // 1 is chosen; every other rule still refuses it.
    EXPECT_EQ(choose(), c.rejected.renderable == ES1 ? 1 : 0);
  }
}

TEST_F(EGLConfigTest, ScoresFollowTheRequest) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> settings;
    std::vector<Config> configs;
    EGLint chosen;
  };
  const Config rgb565 = {10, 5, 6, 5, 0, 16, 0, 0, NONE, W, ES2};
  const Config rgb888 = plain(11);
  const Config rgba8888 = with(plain(12), &Config::alpha, 8);
  // Red 10 fails the red <= 8 test and scores 8 against rgb565's 10.
  const Config deep = {13, 10, 10, 10, 0, 24, 0, 0, NONE, W, ES2};
  const Config stencil = with(plain(14), &Config::stencil, 8);
  const Config samples2 = with(plain(15), &Config::samples, 2);
  const Config samples4 = with(plain(16), &Config::samples, 4);
  const Config depthless = with(plain(19), &Config::depth, 0);
  const Case cases[] = {
      {"no request: not 8-bit, no alpha", {}, {rgb888, rgba8888, rgb565}, 10},
      {"8-bit colour", {{"EGL_RED_SIZE", "8"}, {"EGL_GREEN_SIZE", "8"}, {"EGL_BLUE_SIZE", "8"}}, {rgb565, rgb888}, 11},
      {"8-bit colour needs all three", {{"EGL_RED_SIZE", "8"}, {"EGL_GREEN_SIZE", "8"}}, {rgb888, rgb565}, 10},
      {"more than 8 bits is never the colour match", {}, {deep, rgb565}, 10},
      {"alpha", {{"EGL_ALPHA_SIZE", "8"}}, {rgb565, rgba8888}, 12},
      {"stencil", {{"EGL_STENCIL_SIZE", "8"}}, {rgb888, stencil}, 14},
      {"stencil unwanted scores nothing either way", {}, {stencil, rgb888}, 14},
      {"2 samples", {{"EGL_SAMPLE_BUFFERS", "1"}, {"EGL_SAMPLES", "2"}}, {samples4, samples2}, 15},
      {"4 samples", {{"EGL_SAMPLE_BUFFERS", "1"}, {"EGL_SAMPLES", "4"}}, {samples2, samples4}, 16},
      {"samples need sample buffers", {{"EGL_SAMPLES", "2"}}, {samples2, samples4}, 15},
      {"a tie keeps the first", {}, {rgb888, plain(17), plain(18)}, 11},
      {"no depth buffer", {{"EGL_DEPTH_SIZE", "0"}}, {rgb888, depthless}, 19},
      {"no depth buffer below every other wish", {{"EGL_DEPTH_SIZE", "0"}, {"EGL_ALPHA_SIZE", "8"}},
       {depthless, rgba8888}, 12},
      {"a depth size other than 0 keeps the depth buffer", {{"EGL_DEPTH_SIZE", "24"}}, {depthless, rgb888}, 11},
      {"no depth size given keeps it too", {}, {depthless, rgb888}, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the settings so that one case's keys never reach the next.
    host().settings.clear();
    for (const auto& [name, value] : c.settings) host().setSetting("GL", name, value);
    g_configs = c.configs;
    EXPECT_EQ(choose(), c.chosen);
  }
}

TEST_F(EGLConfigTest, TheRenderableTestFollowsTheVersionAndIsDroppedWhenNoConfigPasses) {
  const Config es1Only = with(plain(20), &Config::renderable, ES1);
  const Config es2Only = with(plain(21), &Config::renderable, ES2);
  g_configs = {es1Only, es2Only};
  EXPECT_EQ(choose(0x200), 21);
  EXPECT_EQ(choose(0x101), 20);
  // Neither config offers ES 2.0, so the test is dropped; both score 8 and the first, id 20,
  // stays.
  g_configs = {es1Only, with(plain(22), &Config::renderable, 0)};
  EXPECT_EQ(choose(0x200), 20);  // no ES 2.0 config at all: the test is ignored
  // An empty script gives listConfigs a count of 0, so the choice fails and choose returns 0.
  g_configs = {};
  EXPECT_EQ(choose(0x200), 0);
}

TEST_F(EGLConfigTest, ConfigsAreFoundByTheirIds) {
  g_configs = {plain(5), plain(9), plain(7)};
  EGLConfig config = nullptr;
  // Id 7 is the third scripted config, so its handle is 3.
  ASSERT_TRUE(QkEGLConfigById(nullptr, 7, &config));
  EXPECT_EQ(config, reinterpret_cast<EGLConfig>(uintptr_t(3)));
  EXPECT_FALSE(QkEGLConfigById(nullptr, 6, &config));
}

TEST_F(EGLConfigTest, AFailedConfigListAllocationChoosesNothing) {
  g_configs = {plain(1)};
  // The choice's one allocation is the config list; when it fails there are no candidates. The
  // next call allocates normally and picks id 1.
  host().failNextAllocation = true;
  EXPECT_EQ(choose(), 0);
  EXPECT_EQ(choose(), 1);
}

// No scripted configs here: the fake driver's own list and config are used.
class EGLForcedConfigTest : public GLTest {};

TEST_F(EGLForcedConfigTest, ForceConfigIDTakesThatConfigWhateverTheChoice) {
  ASSERT_TRUE(gl().start(qkfake::GLStart{true, 16, 16, false}));
  // A config the choice would not take: the harness's own (8-bit alpha,
  // where no alpha was asked for) is not the first of the best.
  using Attribute = EGLBoolean (*)(EGLDisplay, EGLConfig, EGLint, EGLint*);
  EGLint id = 0;
  // Reads the id of the harness's own config through the real driver entry.
  gl().driverAs<Attribute>("eglGetConfigAttrib")(gl().display, gl().config, EGL_CONFIG_ID, &id);
  // Through ForceConfigID, QkEGLCreate replaces the chosen config with the one of this id.
  host().setSetting("GL", "ForceConfigID", std::to_string(id));
  ASSERT_TRUE(QkGLInit());
  EGLint used = 0;
  gl().driverAs<Attribute>("eglGetConfigAttrib")(g_qkEGL.display, g_qkEGL.config, EGL_CONFIG_ID, &used);
  EXPECT_EQ(used, id);
  QkGLTerminate();
  gl().stop();

  // An id the driver does not have is a failed choice.
  ASSERT_TRUE(gl().start(qkfake::GLStart{true, 16, 16, false}));
  // No config has this id, so QkEGLConfigById fails and no context is made. QkEGLTerminate(false)
  // still tears down the display the layer made, hence one eglTerminate.
  host().setSetting("GL", "ForceConfigID", "999999");
  EXPECT_FALSE(QkGLInit());
  EXPECT_EQ(gl().count("eglCreateContext"), 0);
  EXPECT_EQ(gl().count("eglTerminate"), 1);
}

}  // namespace
