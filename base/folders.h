// SPDX-License-Identifier: MIT
#pragma once
// Making the folders a file is saved into.

#include <string>

namespace rimok {

// Makes each missing folder of the absolute path `folder`, as mkdir -p does, with mode 0700: what the
// program makes holds the user's own files. False, errno telling why, when one cannot be made.
bool makeFolders(const std::string& folder);

}  // namespace rimok
