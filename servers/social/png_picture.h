// Small generated pictures, written as PNG files without a compression library.
#pragma once

#include <string>

namespace bs::social {

// A square portrait for a person's id: a face-and-shoulders figure on a background whose
// colours follow from the id, so each person keeps the same picture.
std::string portraitPng(const std::string& id, int size);

}  // namespace bs::social
