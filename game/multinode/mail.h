// Stand-in until the message base lands: only PostAutoMessage, in the base's file format.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/core/session.h"

namespace skarn {

void PostAutoMessage(Session& s, std::string_view recipientAlias, std::string_view subject,
                     const std::vector<std::string>& body);

}  // namespace skarn
