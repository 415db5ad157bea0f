// The main of every GoogleTest program here: GoogleTest's own, except that a
// selection that selects nothing fails, naming itself. Without it a filter
// whose tests were renamed, or a shard left empty, passes having run nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// GoogleTest's filter patterns: '*' any run of characters, '?' any one.
bool globMatches(const char* pattern, const char* name) {
    if (*pattern == '\0')
        return *name == '\0';
    if (*pattern == '*')
        return globMatches(pattern + 1, name) || (*name != '\0' && globMatches(pattern, name + 1));
    return *name != '\0' && (*pattern == '?' || *pattern == *name) &&
           globMatches(pattern + 1, name + 1);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

std::vector<std::string> allTestNames() {
    std::vector<std::string> names;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t)
            names.push_back(std::string(suite.name()) + "." + suite.GetTestInfo(t)->name());
    }
    return names;
}

// The patterns of the filter (those it takes in and those it leaves out)
// that match no test: each is stale, naming something that is gone.
std::vector<std::string> stalePatterns(const std::string& filter) {
    const std::vector<std::string> names = allTestNames();
    std::vector<std::string> stale;
    // Everything after the first '-' is left out.
    const size_t dash = filter.find('-');
    const std::string sides[] = {filter.substr(0, dash),
                                 dash == std::string::npos ? "" : filter.substr(dash + 1)};
    for (const std::string& side : sides)
        for (const std::string& pattern : split(side, ':')) {
            if (pattern.empty())
                continue;
            bool matched = false;
            for (const std::string& name : names)
                matched = matched || globMatches(pattern.c_str(), name.c_str());
            if (!matched)
                stale.push_back(pattern);
        }
    return stale;
}

std::string shardText() {
    const char* total = std::getenv("GTEST_TOTAL_SHARDS");
    const char* index = std::getenv("GTEST_SHARD_INDEX");
    if (!total || !index)
        return "";
    return std::string(" (shard ") + index + " of " + total + ")";
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const std::string filter = GTEST_FLAG_GET(filter);
    const std::vector<std::string> stale = stalePatterns(filter);
    for (const std::string& pattern : stale)
        std::fprintf(stderr, "%s: the filter \"%s\": \"%s\" matches no test\n", argv[0],
                     filter.c_str(), pattern.c_str());
    if (!stale.empty())
        return 1;
    const int status = RUN_ALL_TESTS();
    if (GTEST_FLAG_GET(list_tests))
        return status;
    if (testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::fprintf(stderr, "%s: the filter \"%s\"%s selects no test: nothing ran\n", argv[0],
                     filter.c_str(), shardText().c_str());
        return 1;
    }
    return status;
}
