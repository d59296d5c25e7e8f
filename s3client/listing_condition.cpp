/*
 * Keeps the condition factory in an atomic slot, so installing it and making evaluators never read
 * a half-written pointer. An empty slot gives null.
 */
#include "s3client/listing_condition.hpp"

#include <atomic>

namespace {
std::atomic<ListingConditionFactory> g_factory{nullptr};
}  // namespace

void SetListingConditionFactory(ListingConditionFactory factory) {
  g_factory.store(factory);
}

std::unique_ptr<IListingCondition> MakeListingCondition() {
  ListingConditionFactory factory = g_factory.load();
  if (factory == nullptr) return nullptr;
  return factory();
}
