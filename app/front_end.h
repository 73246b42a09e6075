#pragma once
// The front end main() hands over to: the Qt one, or the console one of a build without Qt.

namespace dorvan {

int runFrontEnd(int argc, char** argv);

}  // namespace dorvan
