// The version and proxy rules of the start sequence, and the launcher's command line.
#include "app/launchargs.h"
#include "app/startchecks.h"

#include <gtest/gtest.h>

namespace {

TEST(StartChecks, VersionsCompareWithCommas) {
    EXPECT_EQ(tarmel::CommaVersion("1.0.2.3"), "1,0,2,3");
    EXPECT_EQ(tarmel::CommaVersion("1,0,2,3"), "1,0,2,3");
    EXPECT_EQ(tarmel::CommaVersion(""), "");
    // The host's comma form matches the compiled dotted form; a different number does not.
    EXPECT_EQ(tarmel::CommaVersion("2.1.0.7"), "2,1,0,7");
    EXPECT_NE(tarmel::CommaVersion("2.1.0.7"), "2,1,0,8");
}

TEST(StartChecks, ProxySplitsIntoHostAndPort) {
    struct Case {
        const char* setting;
        const char* host;
        int port;
    } cases[] = {
        {"proxy.garage.fr:8080", "proxy.garage.fr", 8080},
        {"proxy.garage.fr", "proxy.garage.fr", 80},           // no port
        {"proxy.garage.fr:web", "proxy.garage.fr", 80},       // port not a number
        {"proxy.garage.fr:99999", "proxy.garage.fr", 80},     // out of range
        {"http=p1:3128;https=p2:443", "http=p1", 3128},       // per-protocol: first entry
        {"10.0.0.1:3128:extra", "10.0.0.1", 3128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        const tarmel::ProxyAddress a = tarmel::SplitProxySetting(c.setting);
        EXPECT_EQ(a.host, c.host);
        EXPECT_EQ(a.port, c.port);
    }
}

TEST(StartChecks, ProxySettingComesFromTheEnvironmentInHostPortForm) {
    struct Case {
        const char* lower;
        const char* upper;
        const char* setting;
    } cases[] = {
        {"", "", ""},
        {"proxy:3128", "", "proxy:3128"},
        {"", "proxy:3128", "proxy:3128"},
        {"first:1", "second:2", "first:1"},                 // http_proxy wins
        {"http://proxy:3128/", "", "proxy:3128"},           // URL form
        {"http://jean:secret@proxy:3128", "", "proxy:3128"},  // credentials dropped
        {"http://proxy", "", "proxy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lower);
        EXPECT_EQ(tarmel::ProxySettingFrom(c.lower, c.upper), c.setting);
    }
}

TEST(LaunchArguments, KeysAreMatchedIgnoringCaseAndWrittenInTheirOwnSpelling) {
    const auto parsed = tarmel::ParseLaunchArguments(
        {"basehref=http://127.0.0.1:8642/tarmel/", "IDTVO=12", "UserConcession=", "Trace=1",
         "WhereClause=a=b"});
    EXPECT_EQ(parsed.error, "");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"BaseHRef", "http://127.0.0.1:8642/tarmel/"}, {"idTVO", "12"}, {"UserConcession", ""},
        {"Trace", "1"}, {"WhereClause", "a=b"}};
    EXPECT_EQ(parsed.settings, expected);
}

TEST(LaunchArguments, ThePhotoFtpKeysAreKnown) {
    const auto parsed = tarmel::ParseLaunchArguments(
        {"photoftpserver=127.0.0.1:2121", "PHOTOFTPUSER=demo", "PhotoFtpPassword=a=b c",
         "PhotoFtpGateway="});
    EXPECT_EQ(parsed.error, "");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"PhotoFtpServer", "127.0.0.1:2121"}, {"PhotoFtpUser", "demo"},
        {"PhotoFtpPassword", "a=b c"}, {"PhotoFtpGateway", ""}};
    EXPECT_EQ(parsed.settings, expected);
}

TEST(LaunchArguments, AnUnknownKeyOrAMissingEqualsSignWritesNothing) {
    for (const char* bad : {"idTVO", "PathImages=/tmp", "=3", "idTVO2=3", "PhotoFtp=x"}) {
        SCOPED_TRACE(bad);
        const auto parsed = tarmel::ParseLaunchArguments({"idClient=4", bad});
        EXPECT_TRUE(parsed.settings.empty());
        EXPECT_NE(parsed.error.find(bad), std::string::npos);
    }
}

}  // namespace
