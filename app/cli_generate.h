// `tollmarch-cli generate FILE [--save OUT] [--texts]`: runs the composition generator from
// a settings file (docs/generator-settings.md).
#pragma once

#include <string>
#include <vector>

/// The arguments after the command word. Lists each composition found on standard output as
/// the search finds it, the end-of-run report on standard error; --texts prints every
/// composition's text after the run; --save writes the Save All file. Returns 0 when the
/// search ran, 1 when the file or the run failed, 2 for bad arguments.
int commandGenerate(const std::vector<std::string>& args);
