#include <clocale>

#include "app/front_end.h"

int main(int argc, char** argv) {
    // Dates, times and name collation follow the user's locale.
    std::setlocale(LC_ALL, "");
    return dorvan::runFrontEnd(argc, argv);
}
