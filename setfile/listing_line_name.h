#pragma once
// How a listing name is written in the name field of a listing line, and read back.
//
// Every name is written byte for byte as it is held (see platform/paths.h), except the
// bytes a listing line cannot carry as they are; each of those is written as "/" followed
// by the byte's value in two upper-case hexadecimal digits ("a|b" is written "a/7Cb"):
// - "/" anywhere: in a listing name it stands for a "\" within a file's own name, which
//   Linux allows ("/5C" on the line);
// - "|", CR, LF and byte 26 anywhere (the end of the name field, of the line, of the file);
// - a byte of 32 or less (a blank, a control character) at either end of the name, which
//   the reader would trim away;
// - the ":" of a name that begins with a letter and ":", which would read as a drive;
// - the first byte of a name that would read as a line of another kind ("[List...",
//   "*source...", "*single...").
// Windows forbids "/" in file names, and a listing written there has "\" between levels,
// so no listing written on Windows holds the escape: such listings, and every name without
// one of these bytes, read and write exactly as before.

#include <string>
#include <string_view>

namespace dorvan {

// Appends the name as it is written on a listing line.
void appendListingLineName(std::string& out, std::string_view name);
std::string listingLineName(std::string_view name);

// Reads the trimmed name field of a listing line into name. Gives false for a field no
// writer produces: an escape of a byte that is written as it is, a byte that should have
// been escaped, an escaped "/", a "/" that begins no escape (the file system would take it
// for a level of its own, so that the name could stand for another name's file), or a
// byte 0, which no file name holds.
bool readListingLineName(std::string_view field, std::string& name);

}  // namespace dorvan
