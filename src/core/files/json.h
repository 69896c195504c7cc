// A small JSON value for describing configurations: objects keep their members in the order they
// were set, so the output is stable and two descriptions compare line by line. Dump puts every
// member of a large object and every element of an array of objects on a line of its own, and a
// value that holds only scalars (or arrays of scalars) on one line.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vestrel::files {

class Json {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };

  Json() = default;
  Json(std::nullptr_t) {}
  Json(bool b) : kind_(Kind::Bool), number_(b ? 1 : 0) {}
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  Json(T n) : kind_(Kind::Number), number_(static_cast<long long>(n)) {}
  Json(std::string s) : kind_(Kind::String), text_(std::move(s)) {}
  Json(const char* s) : kind_(Kind::String), text_(s) {}

  static Json Object() { Json j; j.kind_ = Kind::Object; return j; }
  static Json Array() { Json j; j.kind_ = Kind::Array; return j; }
  template <class Range>
  static Json ArrayOf(const Range& values) {
    Json j = Array();
    for (const auto& v : values) j.Push(Json(v));
    return j;
  }

  Json& Set(std::string key, Json value) {
    members_.emplace_back(std::move(key), std::move(value));
    return *this;
  }
  Json& Push(Json value) {
    members_.emplace_back(std::string(), std::move(value));
    return *this;
  }

  Kind kind() const { return kind_; }
  std::size_t size() const { return members_.size(); }

  std::string Dump() const {
    std::string out;
    Write(out, 0);
    out += '\n';
    return out;
  }

 private:
  bool Scalar() const { return kind_ != Kind::Array && kind_ != Kind::Object; }
  bool Flat() const {
    if (Scalar()) return true;
    for (const auto& m : members_) {
      if (m.second.Scalar()) continue;
      if (m.second.kind_ != Kind::Array) return false;
      for (const auto& e : m.second.members_)
        if (!e.second.Scalar()) return false;
    }
    return true;
  }

  static void Quote(std::string& out, const std::string& s) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (unsigned char c : s) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20 || c == 0x7F) {
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 15];
      } else {
        out += static_cast<char>(c);
      }
    }
    out += '"';
  }

  void Write(std::string& out, int indent) const {
    switch (kind_) {
      case Kind::Null: out += "null"; return;
      case Kind::Bool: out += number_ ? "true" : "false"; return;
      case Kind::Number: out += std::to_string(number_); return;
      case Kind::String: Quote(out, text_); return;
      default: break;
    }
    const bool object = kind_ == Kind::Object;
    const char open = object ? '{' : '[', close = object ? '}' : ']';
    if (members_.empty()) {
      out += open;
      out += close;
      return;
    }
    const bool flat = Flat();
    out += open;
    bool first = true;
    for (const auto& m : members_) {
      if (!first) out += flat ? ", " : ",";
      first = false;
      if (!flat) {
        out += '\n';
        out.append(static_cast<std::size_t>(indent + 2), ' ');
      }
      if (object) {
        Quote(out, m.first);
        out += ": ";
      }
      m.second.Write(out, indent + 2);
    }
    if (!flat) {
      out += '\n';
      out.append(static_cast<std::size_t>(indent), ' ');
    }
    out += close;
  }

  Kind kind_ = Kind::Null;
  long long number_ = 0;
  std::string text_;
  std::vector<std::pair<std::string, Json>> members_;
};

}  // namespace vestrel::files
