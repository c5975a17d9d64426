// URL user information is removed wherever a URL is shown, also inside a longer text.
#include <gtest/gtest.h>

#include "platform/UUrlText.h"

namespace quill {
namespace {

TEST(StripUrlUserInfo, RemovesUserAndPasswordOfEveryUrl)
{
    struct TCase {
        const char* In;
        const char* Out;
    };
    const TCase Cases[] = {
        {"http://alice:S3cretPw@host/data.ttl", "http://host/data.ttl"},
        {"https://alice@host:8080", "https://host:8080"},
        {"From http://a:b@h1/x and ftp://c:d@h2?q=1@2", "From http://h1/x and ftp://h2?q=1@2"},
        {"SourceUrl=http://u:p%40ss@h/x\nSourceFile=/tmp/a@b.ttl", "SourceUrl=http://h/x\nSourceFile=/tmp/a@b.ttl"},
        {"\"http://u:p@h\"", "\"http://h\""},
        {"http://u:p@w@h/x", "http://h/x"}, // the last @ ends the user information
        {"http://host/path@not-userinfo", "http://host/path@not-userinfo"},
        {"mail me@example.org", "mail me@example.org"},
        {"://u:p@h", "://u:p@h"}, // no scheme, no URL
        {"", ""},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(StripUrlUserInfo(C.In), C.Out) << C.In;
}

} // namespace
} // namespace quill
