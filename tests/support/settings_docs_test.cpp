// Every setting of the settings table is documented with its default, in docs/settings.md and
// in the manual page: a new row of the table that the documents lack fails here.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "support/settings_table.h"
#include "testkit/temp_tree.h"

namespace dorvan {
namespace {

// The default as the documents write it.
std::string documentedDefault(const SettingRow& row) {
    if (std::holds_alternative<std::string Settings::*>(row.member))
        return row.text.empty() ? "(empty)" : std::string(row.text);
    return std::to_string(row.number);
}

TEST(SettingsDocs, EveryKeyIsInTheReadmeAndTheManualPageWithItsDefault) {
    const std::string source = DORVAN_SOURCE_DIR;
    const std::string readme = testkit::readFile(source + "/docs/settings.md");
    const std::string manual = testkit::readFile(source + "/data/dorvan.1");
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(manual.empty());
    for (const SettingRow& row : commonSettings()) {
        const std::string key(row.key);
        const std::string value = documentedDefault(row);
        EXPECT_NE(readme.find("| `" + key + "` | " + value + " |"), std::string::npos)
            << key << " = " << value << " is missing from the table of docs/settings.md";
        // A row of the manual page's table: key, tab, default, tab.
        EXPECT_NE(manual.find("\n" + key + "\t" + value + "\t"), std::string::npos)
            << key << " = " << value << " is missing from the manual page's table";
    }
}

}  // namespace
}  // namespace dorvan
