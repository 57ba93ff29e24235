#pragma once
// A shared boolean flag: one asset referenced by the models of two screens, so that one screen reads a
// state that the other writes without a reference to it. It has no notification; readers poll it.
struct FlagObject {
  bool Value = false;
};
