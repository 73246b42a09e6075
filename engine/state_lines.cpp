#include "engine/state_lines.h"

#include <fstream>

#include "platform/file_replacement.h"

namespace dorvan {

std::vector<std::string> readStateLines(const std::string& path) {
    std::vector<std::string> lines;
    if (path.empty()) return lines;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
        if (!line.empty()) lines.push_back(line);
    return lines;
}

int writeStateLines(const std::string& path, const std::vector<std::string>& lines) {
    if (path.empty()) return 0;
    platform::FileReplacement file(path);
    for (const std::string& line : lines) {
        file.write(line);
        file.write("\n");
    }
    // Lost, the file costs only what it spared: no run waits for it to reach the disk.
    return file.commitUnsynced();
}

}  // namespace dorvan
