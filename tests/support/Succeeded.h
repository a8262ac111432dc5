#pragma once

#include <gtest/gtest.h>

#include "engine/core/Result.h"

namespace testsupport {

// For EXPECT_TRUE / ASSERT_TRUE: a failed result's problem text is the failure's message.
template <class T>
::testing::AssertionResult Succeeded(const engine::Result<T>& result) {
  if (result) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << result.error();
}

}  // namespace testsupport
