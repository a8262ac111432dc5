/*
 * Turns visited fields into a JSON tree and back. Writer and reader each keep a stack whose top is
 * the container being filled or read: records and lists push on entry and pop on exit, so
 * BeginRecord and EndRecord must pair up. In an object a field is found by name; in an array the
 * name is ignored and order alone decides, so elements must be visited in sequence. The reader
 * checks each value before storing it and collects problems instead of throwing them.
 */
#include "engine/core/JsonFieldReader.h"
#include "engine/core/JsonFieldWriter.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

using nlohmann::json;

namespace {

// An integer JSON number that fits an int32_t. Large unsigned numbers are checked as unsigned:
// read as int64_t, 18446744073709551615 would pass as -1.
bool FitsInt32(const json& j) {
  // The parser stores non-negative integers as unsigned, so 2147483648 is refused here and -5 goes
  // on to the signed check. A value written 3.0 is a floating-point number and fails both.
  if (j.is_number_unsigned())
    return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
  return j.is_number_integer() && j.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
         j.get<int64_t>() <= std::numeric_limits<int32_t>::max();
}

// A number a float holds without turning into infinity (1e39 would; converting it is
// undefined besides).
bool FitsFloat(const json& j) {
  return j.is_number() &&
         std::fabs(j.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

}  // namespace

JsonFieldWriter::JsonFieldWriter(LinkWriter writeLink, AssetWriter writeAsset)
    : writeLink_(std::move(writeLink)), writeAsset_(std::move(writeAsset)) {
  stack_.push_back(&root_);
}

json& JsonFieldWriter::Slot(const char* name) {
  json& container = *stack_.back();
  if (container.is_array()) {
    // Growing the array may move its earlier elements. No pointer to one is on the stack by then,
    // because a nested container is popped before its next sibling is added.
    container.push_back(nullptr);
    return container.back();
  }
  return container[name];
}

void JsonFieldWriter::VisitLink(const char* name, RefBase& link, const std::string&) {
  Put(name, writeLink_ ? writeLink_(link) : json(nullptr));
}

void JsonFieldWriter::VisitAsset(const char* name, AssetAccess& asset) {
  std::shared_ptr<Asset> value = asset.get();
  if (writeAsset_)
    Put(name, writeAsset_(value));
  else
    Put(name, value && !value->name.empty() ? json(value->name) : json(nullptr));
}

void JsonFieldWriter::VisitList(const char* name, ListAccess& list) {
  json& array = Slot(name);
  // Set before any element is visited, so an empty list is written as [] and not as null.
  array = json::array();
  stack_.push_back(&array);
  for (size_t i = 0; i < list.size; ++i) list.element(*this, i);
  stack_.pop_back();
}

void JsonFieldWriter::BeginRecord(const char* name) {
  json& record = Slot(name);
  record = json::object();
  stack_.push_back(&record);
}

void JsonFieldWriter::EndRecord() {
  stack_.pop_back();
}

JsonFieldReader::JsonFieldReader(const json& source, LinkReader readLink, AssetReader readAsset)
    : readLink_(std::move(readLink)), readAsset_(std::move(readAsset)) {
  // The stack holds a pointer to `source`, not a copy, so the JSON must outlive the reader.
  stack_.push_back({&source, 0, ""});
}

std::string JsonFieldReader::Path(const char* name) const {
  std::string path;
  // Starts at 1 to leave out the unnamed root: "speed" inside the record "stats" gives
  // "stats.speed".
  for (size_t i = 1; i < stack_.size(); ++i) {
    path += stack_[i].name;
    path += '.';
  }
  return path + name;
}

void JsonFieldReader::Problem(const char* name, const char* expected) {
  problems_.push_back("field '" + Path(name) + "' should be " + expected);
}

// Call this once per visited field: inside an array each call moves on to the next element, even
// if the value found is then refused.
const json* JsonFieldReader::Find(const char* name) {
  Frame& frame = stack_.back();
  if (!frame.node) return nullptr;
  if (frame.node->is_array()) {
    size_t i = frame.nextElement++;
    return i < frame.node->size() ? &(*frame.node)[i] : nullptr;
  }
  // A source that is neither object nor array gives no values and lists no problem.
  if (!frame.node->is_object()) return nullptr;
  auto it = frame.node->find(name);
  return it == frame.node->end() ? nullptr : &*it;
}

void JsonFieldReader::Visit(const char* name, bool& value) {
  if (const json* j = Find(name)) {
    if (j->is_boolean())
      value = j->get<bool>();
    else
      Problem(name, "true or false");
  }
}

void JsonFieldReader::Visit(const char* name, int32_t& value) {
  if (const json* j = Find(name)) {
    if (FitsInt32(*j))
      value = j->get<int32_t>();
    else
      Problem(name, "a 32-bit integer");
  }
}

void JsonFieldReader::Visit(const char* name, float& value) {
  if (const json* j = Find(name)) {
    if (FitsFloat(*j))
      value = static_cast<float>(j->get<double>());
    else
      Problem(name, "a number within the 32-bit float range");
  }
}

void JsonFieldReader::Visit(const char* name, double& value) {
  if (const json* j = Find(name)) {
    if (j->is_number() && std::isfinite(j->get<double>()))
      value = j->get<double>();
    else
      Problem(name, "a finite number");
  }
}

void JsonFieldReader::Visit(const char* name, std::string& value) {
  if (const json* j = Find(name)) {
    if (j->is_string())
      value = j->get<std::string>();
    else
      Problem(name, "a string");
  }
}

bool JsonFieldReader::ReadFloats(const char* name, float* out, size_t count) {
  const json* j = Find(name);
  if (!j) return false;
  // The length must match exactly: a colour given as three numbers is refused, not filled up with
  // a default alpha.
  if (!j->is_array() || j->size() != count) {
    Problem(name, count == 2   ? "an array of 2 numbers"
                  : count == 3 ? "an array of 3 numbers"
                               : "an array of 4 numbers");
    return false;
  }
  // Room for the longest value, so `count` must not exceed 4. A bad number midway returns before
  // `out` is touched.
  float tmp[4];
  for (size_t i = 0; i < count; ++i) {
    if (!FitsFloat((*j)[i])) {
      Problem(name, "an array of numbers within the 32-bit float range");
      return false;
    }
    tmp[i] = static_cast<float>((*j)[i].get<double>());
  }
  for (size_t i = 0; i < count; ++i) out[i] = tmp[i];
  return true;
}

void JsonFieldReader::Visit(const char* name, Vec2& v) {
  float f[2];
  if (ReadFloats(name, f, 2)) v = {f[0], f[1]};
}

void JsonFieldReader::Visit(const char* name, Vec3& v) {
  float f[3];
  if (ReadFloats(name, f, 3)) v = {f[0], f[1], f[2]};
}

void JsonFieldReader::Visit(const char* name, Quat& q) {
  float f[4];
  if (ReadFloats(name, f, 4)) q = {f[0], f[1], f[2], f[3]};
}

void JsonFieldReader::Visit(const char* name, Color& c) {
  float f[4];
  if (ReadFloats(name, f, 4)) c = {f[0], f[1], f[2], f[3]};
}

void JsonFieldReader::VisitLink(const char* name, RefBase& link, const std::string&) {
  // Looked up even without a link reader, so that a list of links still advances.
  const json* j = Find(name);
  if (j && readLink_) readLink_(link, *j);
}

void JsonFieldReader::VisitAsset(const char* name, AssetAccess& asset) {
  const json* j = Find(name);
  if (!j || !readAsset_) return;
  // An explicit null clears the asset without asking the asset reader, whereas an absent field
  // keeps the one it has.
  if (j->is_null()) {
    asset.set(nullptr);
    return;
  }
  std::shared_ptr<Asset> value = readAsset_(*j, asset.type);
  if (!value) {
    problems_.push_back("field '" + Path(name) +
                        "' names an asset that could not be loaded: " + j->dump());
    return;
  }
  if (!asset.set(value)) Problem(name, "an asset of another type");
}

void JsonFieldReader::VisitList(const char* name, ListAccess& list) {
  const json* j = Find(name);
  if (!j) return;
  if (!j->is_array()) {
    Problem(name, "a list");
    return;
  }
  // Every element must exist before it is visited. Elements that were already there keep their
  // values for fields the JSON lacks, and an empty array empties the list. `list.size` still holds
  // the old length, so the loop counts by the JSON.
  list.resize(j->size());
  stack_.push_back({j, 0, name});
  for (size_t i = 0; i < j->size(); ++i) list.element(*this, i);
  stack_.pop_back();
}

void JsonFieldReader::BeginRecord(const char* name) {
  const json* j = Find(name);
  if (j && !j->is_object()) {
    Problem(name, "an object");
    j = nullptr;
  }
  // Pushed even when null, so that EndRecord has a frame to pop and every lookup inside the
  // record, nested ones included, finds nothing.
  stack_.push_back({j, 0, name});
}

void JsonFieldReader::EndRecord() {
  stack_.pop_back();
}

}  // namespace engine
