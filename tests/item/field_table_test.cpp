#include <gtest/gtest.h>
#include "item/field_table.h"
TEST(FieldTable, placeholder) { EXPECT_EQ(itemview::kFields.size(), 57u); }
