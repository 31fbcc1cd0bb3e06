#pragma once
#include <stdexcept>
#include <string>

namespace plat {

// The program's exception family: every failure the program reports to the user derives from it.
// Messages are user-facing Czech text (UTF-8).
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file could not be opened or read.
class FileError : public Error {
public:
    using Error::Error;
};

// A picture file is not a JPEG the decoder accepts (corrupt, unsupported, absurd size).
class ImageError : public Error {
public:
    using Error::Error;
};

}  // namespace plat
