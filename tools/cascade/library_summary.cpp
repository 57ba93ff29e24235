/*
 * Renders a spin library as text for the docs: a Markdown table followed by the longest cascade
 * and board, and a stacked SVG bar chart. Both functions group the index rows by payout ratio in a
 * std::map, so table rows and bars come out in rising order of ratio. They count result ids, not
 * index rows, and split them by the bonus flag.
 */
#include "cascade/library_summary.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

namespace Zorbel::Content {

std::string SummaryMarkdown(const SpinLibrary& library, uint64_t seed) {
  std::map<int64_t, std::pair<int, int>> counts;  // ratio -> (without bonus, with bonus)
  for (const auto& row : library.index) {
    // A new ratio starts at 0 and 0, and rows that share a ratio add up. A bonusFlag other than 1
    // counts as without bonus.
    auto& entry = counts[row.key.ratio];
    (row.key.bonusFlag == 1 ? entry.second : entry.first) += static_cast<int>(row.ids.size());
  }
  std::string text = fmt::format("Generated with seed {}: {} results, {} tutorial results.\n\n", seed,
                                 library.results.size(), library.tutorial.size());
  text += "| Ratio | Without bonus | With bonus |\n|---:|---:|---:|\n";
  for (const auto& [ratio, entry] : counts) {
    text +=
        fmt::format("| {} | {} | {} |\n", ratio, entry.first, entry.second == 0 ? "-" : std::to_string(entry.second));
  }
  // Taken over the results alone; the tutorial results don't count here.
  std::size_t longest = 0;
  std::size_t longestBoard = 0;
  for (const auto& result : library.results) {
    longest = std::max(longest, result.outcomes.size());
    longestBoard = std::max(longestBoard, result.board.size());
  }
  text += fmt::format("\nThe longest cascade has {} outcomes; the longest board string has {} cells.\n", longest,
                      longestBoard);
  return text;
}

std::string RatioChartSvg(const SpinLibrary& library) {
  std::map<int64_t, std::pair<int, int>> counts;
  // Starts at 1 so that the bar heights can be divided by it even when the index rows hold no ids.
  int most = 1;
  for (const auto& row : library.index) {
    auto& entry = counts[row.key.ratio];
    (row.key.bonusFlag == 1 ? entry.second : entry.first) += static_cast<int>(row.ids.size());
    most = std::max(most, entry.first + entry.second);
  }
  const int barWidth = 36;
  const int chartHeight = 220;
  const int left = 50;
  const int top = 40;
  const int width = left + static_cast<int>(counts.size()) * barWidth + 20;
  const int height = top + chartHeight + 50;
  std::string svg = fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\" "
      "font-family=\"sans-serif\" font-size=\"11\">\n"
      "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      "<text x=\"{2}\" y=\"20\" font-size=\"14\">Stored results per payout ratio</text>\n"
      "<rect x=\"{3}\" y=\"8\" width=\"10\" height=\"10\" fill=\"#4c78a8\"/><text x=\"{4}\" y=\"17\">without "
      "bonus</text>\n"
      "<rect x=\"{5}\" y=\"8\" width=\"10\" height=\"10\" fill=\"#f58518\"/><text x=\"{6}\" y=\"17\">with "
      "bonus</text>\n",
      width, height, left, width - 190, width - 176, width - 90, width - 76);
  svg += fmt::format("<line x1=\"{0}\" y1=\"{1}\" x2=\"{0}\" y2=\"{2}\" stroke=\"black\"/>\n", left - 4, top,
                     top + chartHeight);
  svg += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"end\">{}</text>\n", left - 8, top + 4, most);
  svg += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"end\">0</text>\n", left - 8, top + chartHeight);
  int x = left;
  for (const auto& [ratio, entry] : counts) {
    // A count equal to most takes the full chart height. With most at 200, a count of 50 is 50 *
    // 220 / 200 = 55 high. Rounding down keeps the two parts of a bar within the chart together.
    const int plain = entry.first * chartHeight / most;
    const int bonus = entry.second * chartHeight / most;
    const int base = top + chartHeight;
    // SVG counts y downwards, so a bar standing on base starts at base minus its height.
    svg += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#4c78a8\"/>\n", x, base - plain,
                       barWidth - 6, plain);
    if (bonus > 0) {
      svg += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#f58518\"/>\n", x,
                         base - plain - bonus, barWidth - 6, bonus);
    }
    svg += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\">{}</text>\n", x + (barWidth - 6) / 2, base + 14,
                       ratio);
    x += barWidth;
  }
  // x now lies one bar width past the start of the last bar, so halfway between left and x is the
  // middle of the bars.
  svg += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\">payout ratio</text>\n", left + (x - left) / 2,
                     top + chartHeight + 36);
  svg += "</svg>\n";
  return svg;
}

}  // namespace Zorbel::Content
