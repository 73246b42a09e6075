#pragma once
// A copy of the built program in bin/ of a fresh folder, with a home, configuration and
// state folders of its own, run there without a display; standard output and standard
// error are kept apart.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/temp_tree.h"

namespace dorvan::testkit {

struct ProgramRun {
    int status;
    std::string out;
    std::string err;
};

// The names of the listing lines of a set file's text, in the file's order.
inline std::vector<std::string> listedNames(const std::string& setText) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < setText.size()) {
        const size_t end = setText.find("\r\n", at);
        const std::string line = setText.substr(at, end - at);
        if (line.find(" | ") != std::string::npos) out.push_back(line.substr(0, line.find(" | ")));
        at = end == std::string::npos ? setText.size() : end + 2;
    }
    return out;
}

// The names of the listing lines that list files, not folders (attribute bit 16): those
// that listTree() gives for the listed tree.
inline std::vector<std::string> listedFileNames(const std::string& setText) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < setText.size()) {
        const size_t end = setText.find("\r\n", at);
        const std::string line = setText.substr(at, end - at);
        const size_t bar = line.rfind(" | ");
        if (bar != std::string::npos && line.find(" | ") != bar &&
            (std::stoul(line.substr(bar + 3)) & 16) == 0)
            out.push_back(line.substr(0, line.find(" | ")));
        at = end == std::string::npos ? setText.size() : end + 2;
    }
    return out;
}

class ProgramCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* binary = std::getenv("DORVAN_BINARY");
        if (!binary || !*binary) GTEST_SKIP() << "DORVAN_BINARY is not set";
        m_binary = binary;
        chmod(dir.path().c_str(), 0755);
        for (const char* sub : {"bin", "home", "out", "data/src", "data/dst"}) makeDirs(dir / sub);
        std::filesystem::copy_file(binary, bin("dorvan"));
        chmod(bin("dorvan").c_str(), 0755);
    }

    std::string bin(const std::string& name = "") const { return dir / ("bin/" + name); }
    std::string data(const std::string& name = "") const { return dir / ("data/" + name); }
    const std::string& binary() const { return m_binary; }

    // A set of one entry from data/src/ to data/dst/, without a stored listing.
    std::string setFile(const std::string& name = "set.dvk") const {
        const std::string path = bin(name);
        writeFile(path, "[List0]\r\n*source=" + data("src/") + "\r\n*destination=" + data("dst/") +
                            "\r\n*adestination=\r\n");
        return path;
    }

    // The environment of every run: no display, the fixture's own home and folders.
    std::string environment() const {
        return "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME='" + dir / "home" +
               "' XDG_CONFIG_HOME='" + dir / "home/cfg" + "' XDG_STATE_HOME='" +
               dir / "home/state" + "' ";
    }

    // Runs program (./dorvan in bin/ by default) with args from bin/; extraEnv is put
    // before the program ("QT_QPA_PLATFORM=offscreen").
    ProgramRun run(const std::string& args, const std::string& extraEnv = "",
                   const std::string& program = "./dorvan") const {
        const std::string outFile = dir / "out/stdout.txt";
        const std::string errFile = dir / "out/stderr.txt";
        const std::string command = "cd '" + bin() + "' && " + environment() + extraEnv +
                                    " timeout 120 " + program + " " + args + " </dev/null >'" +
                                    outFile + "' 2>'" + errFile + "'";
        const int status = shell(command);
        return {status, readFile(outFile), readFile(errFile)};
    }

    TempDir dir;

  private:
    std::string m_binary;
};

}  // namespace dorvan::testkit
