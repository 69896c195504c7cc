/*
 * Turns a layout's area into JSON by walking its field table. Groups give records, records give
 * fields, and a field gives one value or an array of per-element values. Value picks the JSON form
 * by encoding first: texts become strings and bitmaps become lists of set bits. Otherwise it goes
 * by shape, and plain numbers are multiplied by the field's scale.
 */
#include "files/config_json.h"

#include <algorithm>
#include <bit>

namespace vestrel::files {
namespace {

Json Value(const uint8_t* area, const Field& f, int record, int element) {
  switch (f.encoding) {
    case Encoding::Name:
    case Encoding::Text:
      return FieldText(area, f, record);
    case Encoding::Bitmap:
      return Json::ArrayOf(FieldSetBits(area, f, record, element));
    default:
      break;
  }
  switch (f.shape) {
    case Shape::Flag:
      return FieldValue(area, f, record, element) != 0;
    // Set bits appear as numbers offset by f.first, or as names when the field has them. For
    // example, first 1 with bits 0 and 2 set gives [1,3]. A bit beyond the names gives "".
    case Shape::BitList: {
      Json bits = Json::Array();
      for (int i : FieldSetBits(area, f, record, element)) {
        if (f.names.empty())
          bits.Push(f.first + i);
        else
          bits.Push(static_cast<std::size_t>(i) < f.names.size() ? f.names[static_cast<std::size_t>(i)] : "");
      }
      return bits;
    }
    // There is one boolean per bit of the mask, in order of i from 0. For example, mask 0x0B gives
    // three entries.
    case Shape::BitArray: {
      const std::vector<int> set = FieldSetBits(area, f, record, element);
      Json bits = Json::Array();
      for (int i = 0; i < std::popcount(f.mask); ++i)
        bits.Push(std::find(set.begin(), set.end(), i) != set.end());
      return bits;
    }
    default:
      return FieldValue(area, f, record, element) * f.scale;
  }
}

Json FieldJson(const uint8_t* area, const Field& f, int record) {
  // A count of 0 means a scalar field. Otherwise there is an array of count elements, even when
  // count is 1.
  if (f.count == 0) return Value(area, f, record, 0);
  Json values = Json::Array();
  for (int e = 0; e < f.count; ++e) values.Push(Value(area, f, record, e));
  return values;
}

Json RecordJson(const uint8_t* area, const FieldGroup& g, int record) {
  Json j = Json::Object();
  for (const Field& f : g.fields) j.Set(f.key, FieldJson(area, f, record));
  return j;
}

}  // namespace

Json FieldTableJson(const uint8_t* area, const FieldTable& table, unsigned panelCount) {
  Json j = Json::Object();
  for (const FieldGroup& g : table.groups) {
    if (g.single) {
      j.Set(g.key, RecordJson(area, g, 0));
      continue;
    }
    Json records = Json::Array();
    // Records start at g.first, and records that the present test rejects are skipped. An array
    // index therefore need not equal the record number.
    for (int r = g.first; r < GroupRecords(g, panelCount); ++r) {
      if (g.present && !g.present(area, r)) continue;
      records.Push(g.valuesOnly ? FieldJson(area, g.fields.front(), r) : RecordJson(area, g, r));
    }
    j.Set(g.key, std::move(records));
  }
  return j;
}

}  // namespace vestrel::files
