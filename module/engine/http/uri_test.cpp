// URL parsing, one table.
#include "module/engine/http/uri.h"

#include <gtest/gtest.h>

#include "module/engine/test/fixture.h"

namespace {

using UriTest = ModuleTest;

TEST_F(UriTest, SplitsSchemeHostPortAndPath) {
  struct Case {
    const char* url;
    int scheme;
    const char* host;  // null: no host
    uint16_t port;
    const char* path;
  };
  const Case cases[] = {
      {"http://host/a/b?c", QK_URI_HTTP, "host", 80, "a/b?c"},
      {"https://host/x", QK_URI_HTTPS, "host", 443, "x"},
      {"ftp://files.example/pub", QK_URI_FTP, "files.example", 21, "pub"},
      {"file://local/tmp", QK_URI_FILE, "local", 0, "tmp"},
      {"gopher://old.example/1", QK_URI_OTHER, "old.example", 0, "1"},  // another scheme: after "://"
      {"http://host:8080/a/b?c", QK_URI_HTTP, "host", 8080, "a/b?c"},    // the port replaces the default
      {"https://host:8443", QK_URI_HTTPS, "host", 8443, ""},
      {"http://host?q=1", QK_URI_HTTP, "host", 80, "?q=1"},              // a query keeps its "?"
      {"http://host:81?q=1", QK_URI_HTTP, "host", 81, "?q=1"},
      {"http://host", QK_URI_HTTP, "host", 80, ""},
      {"http://host/", QK_URI_HTTP, "host", 80, ""},
      {"http://host:/x", QK_URI_HTTP, "host", 0, "x"},                   // an empty port is 0
      {"http://host:99999/x", QK_URI_HTTP, "host", uint16_t(99999), "x"},
      {"host/path", QK_URI_OTHER, nullptr, 0, ""},                       // no "://": no host
      {"http:///path", QK_URI_HTTP, nullptr, 80, "path"},                // an empty host is none
      {"http://:80/", QK_URI_HTTP, nullptr, 80, ""},
      {"HTTP://host/", QK_URI_OTHER, "host", 0, ""},                      // the table's prefixes are exact
      {"", QK_URI_OTHER, nullptr, 0, ""},
  };
  for (const Case& c : cases) {
    // A fresh object for each case, so no field carries over from the one before.
    CQkURI uri;
    ASSERT_TRUE(uri.Set(c.url)) << c.url;
    EXPECT_EQ(uri.Scheme(), c.scheme) << c.url;
    if (c.host)
      EXPECT_STREQ(uri.Host(), c.host) << c.url;
    else
      EXPECT_EQ(uri.Host(), nullptr) << c.url;
    // Port is compared as uint16_t, so the 99999 row expects the truncated value the parser
    // yields.
    EXPECT_EQ(uri.Port(), c.port) << c.url;
    EXPECT_STREQ(uri.Path(), c.path) << c.url;
    // Checks that the host copy went after the URL's terminator and cut nothing into the URL.
    EXPECT_STREQ(uri.Text(), c.url) << "the full URL stays whole";
  }
}

TEST_F(UriTest, SettingAgainReplacesEverything) {
  CQkURI uri;
  // The second Set must drop the first URL's port 81 and its path; the port falls back to ftp's
  // 21.
  ASSERT_TRUE(uri.Set("http://first:81/one"));
  ASSERT_TRUE(uri.Set("ftp://second"));
  EXPECT_EQ(uri.Scheme(), QK_URI_FTP);
  EXPECT_STREQ(uri.Host(), "second");
  EXPECT_EQ(uri.Port(), 21);
  EXPECT_STREQ(uri.Path(), "");
  // A null URL reports false and leaves the object as empty as a failed copy would.
  EXPECT_FALSE(uri.Set(nullptr));
  EXPECT_EQ(uri.Host(), nullptr);
  EXPECT_STREQ(uri.Text(), "");
}

}  // namespace
