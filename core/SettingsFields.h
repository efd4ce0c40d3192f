// Options by name, for scripts: "ShowRowNumbers=true", "UserRowStart[0]=1234".
#pragma once

#include "core/Settings.h"

#include <string>
#include <string_view>

namespace tollmarch {

/// Sets one field of the options record from "Field=Value" (or "Field[i]=Value" for the
/// per-bell and user-row lists). Booleans read true/false, yes/no or 1/0; numbers are
/// brought into the field's range; colours are "r,g,b" or "#rrggbb"; PrintWhat takes
/// PrintOutput, PrintComposition or PrintAnalysis. Returns false with a reason in `error`
/// when the field is unknown or the value does not fit.
bool setSettingsField(Settings& settings, std::string_view assignment, std::string& error);

} // namespace tollmarch
