#pragma once

#include <optional>
#include <string_view>

#include "model/settings.h"

namespace pelmora {

// The percentage of the price adjustment as the item record reads it, when the text is a plain
// decimal number greater than 0 (digits with at most one decimal point, ASCII white space
// around it): anything else would list items at a price of 0, or of "inf".
std::optional<double> PricePercentValue(std::string_view text);

// True when the uniform stock's text is a whole number of at least 0. The record writes the text
// into the package unchanged, so it must be digits and nothing else.
bool IsStockCount(std::string_view text);

// The message-box text that refuses a job whose options would make its package wrong; nothing
// when the options are sound. Options that are off are not checked.
std::optional<std::string_view> OptionsRefusal(const SettingsControls& controls);

}  // namespace pelmora
