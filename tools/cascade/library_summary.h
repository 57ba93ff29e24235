#pragma once
// What a spin library holds, for the docs: a table of results per ratio and bonus flag, and a bar chart of
// the ratios as SVG.

#include <string>

#include "cascade/spin_library.h"

namespace Zorbel::Content {

std::string SummaryMarkdown(const SpinLibrary& library, uint64_t seed);
std::string RatioChartSvg(const SpinLibrary& library);

}  // namespace Zorbel::Content
