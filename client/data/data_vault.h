#pragma once
#include <vector>

#include "data/data_table.h"

namespace Zorbel::Data {

// A catalogue of tables that the login model references. No operation reads it.
class DataVault {
 public:
  std::vector<DataTable*> AllData;
};

}  // namespace Zorbel::Data
