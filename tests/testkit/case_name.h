#pragma once
// Names for the cases of a parameterised test, made of each case's description (its member
// `what`), with every character that is not a letter or a digit turned into "_".

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace dorvan::testkit {

template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (char ch : std::string(info.param.what))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

}  // namespace dorvan::testkit
