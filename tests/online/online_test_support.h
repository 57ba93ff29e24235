#pragma once
// The engine the online layer's tests run on: the shared test engine over the game's content, with
// the version and seed these tests expect.
#include "tests/support/test_engine.h"

namespace online_test {

class TestEngine : public test_support::TestEngine {
 public:
  TestEngine() : test_support::TestEngine(11, ZORBEL_CONTENT_DIR, "1.2.3") {}
};

}  // namespace online_test
