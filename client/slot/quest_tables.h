#pragma once
// Look-ups in the quest tables that scan the rows themselves: column 0 holds the key (quest id or bonus
// type), column 1 the value (requirement or points).
#include "data/data_table.h"

struct QuestTableExtension {
  // The requirement of quest `questId`. Throws ZbException "can not find quest id {0} in quest list table."
  static int GetQuestRequirement(const Zorbel::Data::DataTable& table, int questId);
};

struct QuestPointTableExtension {
  // The quest points per bet unit of `bonusType`; 0 for bonus type 0. Throws ZbException
  // "can not find bonus type {0} in quest point table."
  static int GetQuestPoint(const Zorbel::Data::DataTable& table, int bonusType);
};
