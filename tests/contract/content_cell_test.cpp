// The cell rules of the content tables: conversion of cells to the six value types, the text forms of
// values, the list and amount forms, and the column types every reader checks cells against.
#include <gtest/gtest.h>

#include <limits>

#include "contract/content_cell.h"
#include "contract/content_table.h"

namespace {

using Zorbel::Contract::CellHasType;
using Zorbel::Contract::ColumnType;
using Zorbel::Contract::Json;
using DateTime = Zorbel::Contract::CellDateTime;
// From gives an empty optional for a cell that does not read as T, and Text writes a value in its
// text form.
template <class T>
using JsonCell = Zorbel::Contract::Cell<T>;

// The cell is JSON source, so an escaped quote inside it makes a text cell: 12 is a number and
// \"12\" is text. An expected nullopt means the cell is refused.
struct IntCase {
  const char* cell;
  std::optional<int32_t> expected;
};

TEST(ContentCell, IntegerCellsConvertOrAreRefused) {
  // Text may have spaces around it or a plus sign, but nothing left over after the digits. Null
  // reads as 0 while empty text is refused. A number with a decimal point passes if it is whole,
  // so 12.0 reads and 12.5 does not. The bounds are exact: 2147483647 passes and 2147483648 is
  // refused, as is 3e9, which is whole but too large.
  const IntCase cases[] = {
      {"12", 12},
      {"-7", -7},
      {"\"12\"", 12},
      {"\" 42 \"", 42},
      {"\"+3\"", 3},
      {"12.0", 12},
      {"true", 1},
      {"false", 0},
      {"null", 0},
      {"2147483647", 2147483647},
      {"12.5", std::nullopt},
      {"\"abc\"", std::nullopt},
      {"\"12abc\"", std::nullopt},
      {"\"\"", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"3e9", std::nullopt},
      {"[1]", std::nullopt},
  };
  for (const IntCase& c : cases) {
    // The whole optional is compared, so a cell that reads as 0 cannot be mistaken for a refused
    // one.
    EXPECT_EQ(JsonCell<int32_t>::From(Json::parse(c.cell)), c.expected) << c.cell;
  }
  // The number that is too large for 32 bits as 3e9 fits here.
  EXPECT_EQ(JsonCell<int64_t>::From(Json::parse("3000000000")), 3000000000LL);
  EXPECT_EQ(JsonCell<int64_t>::From(Json::parse("\"-9223372036854775808\"")), std::numeric_limits<int64_t>::min());
  // This is 2^63, one more than the largest signed 64-bit integer. The next cell is a
  // floating-point number beyond the same limit, so both number forms are checked against
  // overflow.
  EXPECT_EQ(JsonCell<int64_t>::From(Json::parse("9223372036854775808")), std::nullopt);
  EXPECT_EQ(JsonCell<int64_t>::From(Json::parse("9.3e18")), std::nullopt);
}

TEST(ContentCell, FloatBoolAndTextCells) {
  // Exact comparison is sound here because 1.5 and 0.25 have exact binary forms.
  EXPECT_EQ(JsonCell<float>::From(Json::parse("1.5")), 1.5f);
  EXPECT_EQ(JsonCell<float>::From(Json::parse("\"0.25\"")), 0.25f);
  EXPECT_EQ(JsonCell<float>::From(Json::parse("3")), 3.0f);
  EXPECT_EQ(JsonCell<float>::From(Json::parse("\"1.5x\"")), std::nullopt);
  // The usual C++ number parsers accept this word as infinity, so it has to be refused explicitly.
  EXPECT_EQ(JsonCell<float>::From(Json::parse("\"inf\"")), std::nullopt);
  EXPECT_EQ(JsonCell<float>::From(Json::parse("1e40")), std::nullopt) << "beyond the range of a float";

  EXPECT_EQ(JsonCell<bool>::From(Json::parse("true")), true);
  // Text booleans ignore case, and 0 and 1 read as booleans both as numbers and as text. Other
  // words, such as yes, are refused.
  EXPECT_EQ(JsonCell<bool>::From(Json::parse("\"True\"")), true);
  EXPECT_EQ(JsonCell<bool>::From(Json::parse("\"FALSE\"")), false);
  EXPECT_EQ(JsonCell<bool>::From(Json::parse("1")), true);
  EXPECT_EQ(JsonCell<bool>::From(Json::parse("\"0\"")), false);
  EXPECT_EQ(JsonCell<bool>::From(Json::parse("\"yes\"")), std::nullopt);

  EXPECT_EQ(JsonCell<std::string>::From(Json::parse("\"1,2,3\"")), "1,2,3");
  // Text takes every kind of cell shown here: numbers keep their written form, booleans become
  // capitalised words, null becomes empty text and an array becomes compact JSON.
  EXPECT_EQ(JsonCell<std::string>::From(Json::parse("12")), "12");
  EXPECT_EQ(JsonCell<std::string>::From(Json::parse("1.5")), "1.5");
  EXPECT_EQ(JsonCell<std::string>::From(Json::parse("true")), "True");
  EXPECT_EQ(JsonCell<std::string>::From(Json::parse("null")), "");
  EXPECT_EQ(JsonCell<std::string>::From(Json::parse("[1,\"a\"]")), "[1,\"a\"]");
}

TEST(ContentCell, TextFormsOfValues) {
  EXPECT_EQ(JsonCell<int32_t>::Text(-12), "-12");
  EXPECT_EQ(JsonCell<int64_t>::Text(9000000000LL), "9000000000");
  EXPECT_EQ(JsonCell<float>::Text(1.5f), "1.5");
  // A float nearest to 0.1 is not exactly 0.1, so the text must be the short form that reads back
  // as the same float, not its longer expansion. Whole values carry no decimal point, as 100
  // shows.
  EXPECT_EQ(JsonCell<float>::Text(0.1f), "0.1");
  EXPECT_EQ(JsonCell<float>::Text(100.0f), "100");
  EXPECT_EQ(JsonCell<bool>::Text(true), "True");
  EXPECT_EQ(JsonCell<bool>::Text(false), "False");
}

TEST(ContentCell, DateTimesReadNumbersAndTextAndRoundTrip) {
  using std::chrono::milliseconds;
  // A plain number counts milliseconds from the start of 1970, so 1000 is the same instant as the
  // text one second past midnight below.
  EXPECT_EQ(JsonCell<DateTime>::From(Json::parse("1000")), DateTime{milliseconds{1000}});
  EXPECT_EQ(JsonCell<DateTime>::From(Json::parse("\"1970-01-01 00:00:01\"")), DateTime{milliseconds{1000}});
  // One day is 86,400,000 milliseconds, and the fraction .250 adds 250. The T between date and
  // time and the closing Z are optional.
  EXPECT_EQ(JsonCell<DateTime>::From(Json::parse("\"1970-01-02T00:00:00.250Z\"")), DateTime{milliseconds{86'400'250}});
  // The fields must form a real date and time: February has no 30th day, and the hour stops at 23.
  EXPECT_EQ(JsonCell<DateTime>::From(Json::parse("\"2026-02-30 00:00:00\"")), std::nullopt);
  EXPECT_EQ(JsonCell<DateTime>::From(Json::parse("\"2026-01-01 24:00:00\"")), std::nullopt);
  EXPECT_EQ(JsonCell<DateTime>::From(Json::parse("\"yesterday\"")), std::nullopt);
  EXPECT_EQ(JsonCell<DateTime>::From(Json::parse("1000000000000000")), std::nullopt) << "past the year 2262";

  // Milliseconds are written only when they are not zero, so this text ends with the seconds while
  // the 5 milliseconds below come out as .005.
  EXPECT_EQ(JsonCell<DateTime>::Text(DateTime{}), "1970-01-01 00:00:00");
  auto instant = JsonCell<DateTime>::From(Json::parse("\"2026-12-23 16:51:07.005\""));
  ASSERT_TRUE(instant.has_value());
  EXPECT_EQ(JsonCell<DateTime>::Text(*instant), "2026-12-23 16:51:07.005");
  // Instants before 1970 must round down to the earlier day. Dividing -1000 milliseconds by a day
  // and dropping the fraction would give day 0 and a wrong date.
  EXPECT_EQ(JsonCell<DateTime>::Text(DateTime{milliseconds{-1000}}), "1969-12-31 23:59:59");
}

// One row per cell and column type: whether the cell reads as that type. The backend, the content checker
// and the client read by this one table, so content the checker passes reads the same everywhere.
TEST(ContentCell, ColumnTypesAcceptTheSameCellsForEveryReader) {
  using T = ColumnType;
  // Decimal cells are digits only, as a number or as text, with no sign, fraction or empty text.
  // Lists are stricter than single cells: spaces, a plus sign and empty fields are refused, though
  // \" 42 \" and \"+3\" read as single integers. A lone number such as 7 is a list of one.
  struct Case {
    const char* cell;
    ColumnType type;
    bool reads;
  } cases[] = {
      {"12", T::Int, true},
      {"\"12\"", T::Int, true},
      {"3.0", T::Int, true},
      {"3.5", T::Int, false},
      {"\"twelve\"", T::Int, false},
      {"3000000000", T::Int, false},
      {"3000000000", T::Int64, true},
      {"[3]", T::Int64, false},
      {"0.25", T::Float, true},
      {"\"0.25\"", T::Float, true},
      {"1e40", T::Float, false},
      {"true", T::Bool, true},
      {"\"false\"", T::Bool, true},
      {"\"maybe\"", T::Bool, false},
      {"\"Park\"", T::Text, true},
      {"12", T::Text, true},
      {"\"500\"", T::Decimal, true},
      {"500", T::Decimal, true},
      {"\"-5\"", T::Decimal, false},
      {"\"5.0\"", T::Decimal, false},
      {"\"\"", T::Decimal, false},
      {"\"1,2,5\"", T::IntList, true},
      {"7", T::IntList, true},
      {"\"1, 2\"", T::IntList, false},
      {"\"1,,2\"", T::IntList, false},
      {"\"1,\"", T::IntList, false},
      {"\"+1\"", T::IntList, false},
      {"\"0.5,1.25\"", T::FloatList, true},
      {"\"0.5,x\"", T::FloatList, false},
      {"\"1,inf\"", T::FloatList, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellHasType(Json::parse(c.cell), c.type), c.reads)
        << c.cell << " as " << Zorbel::Contract::ColumnTypeName(c.type);
  }
}

TEST(ContentCell, ListsReadEveryField) {
  // One bad field refuses the whole list; no shortened list is returned, as the 2^63 below shows.
  EXPECT_EQ(Zorbel::Contract::ParseIntList("1,20,-300"), (std::vector<int64_t>{1, 20, -300}));
  EXPECT_EQ(Zorbel::Contract::ParseFloatList("0.5,2"), (std::vector<float>{0.5f, 2.0f}));
  EXPECT_EQ(Zorbel::Contract::ParseIntList("9223372036854775808"), std::nullopt) << "beyond 64 bits";
}

}  // namespace
