// hexlume-server admin: lists and removes players and scores in the database the server uses.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "Storage.h"

namespace hexlume::server {

// Answers the exit status: 0 done, 1 nothing found to remove, 2 a bad argument.
int runAdminCommand(Storage& storage, const std::vector<std::string>& command, std::ostream& out, std::ostream& err);

}  // namespace hexlume::server
