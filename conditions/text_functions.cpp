/*
 * Implements the condition language's text functions. Most turn their arguments into text with
 * ValueToText and work on wide strings, so that widths and positions count characters; results go
 * back as UTF-8 text or as an integer. Case checks share one locale that is built on the first
 * call.
 */
#include "conditions/text_functions.hpp"

#include <muparserx/mpError.h>
#include <muparserx/mpValue.h>

#include <boost/locale.hpp>

#include "conditions/pattern_matching.hpp"
#include "conditions/value_text.hpp"
#include "foundation/unicode.hpp"

MUP_NAMESPACE_START

namespace {

// Wider padding is refused rather than allocated.
constexpr int_type kMaxPadWidth = 65536;

// Unicode case mapping that does not depend on the system's installed
// locales: ICU knows en_US by itself.
const std::locale& CaseMappingLocale() {
  // Asks for the ICU backend first. If selecting it or generating the locale throws, the default
  // backend builds the locale instead.
  static const std::locale locale = [] {
    try {
      boost::locale::localization_backend_manager backends =
          boost::locale::localization_backend_manager::global();
      backends.select("icu");
      return boost::locale::generator(backends)("en_US.UTF-8");
    } catch (const std::exception&) {
      return boost::locale::generator()("en_US.UTF-8");
    }
  }();
  return locale;
}

}  // namespace

FunPad::FunPad() : FunDescribed("pad", 3, "pad() - pads numbers or strings.") {}

void FunPad::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  const std::wstring text = UTF8ToWide(ValueToText(*args[0]));
  const int_type width = args[1]->GetInteger();
  const std::wstring fill = UTF8ToWide(args[2]->GetString());
  // A width of zero or below passes this check and leaves the text unchanged, because no text is
  // shorter than that.
  if (width > kMaxPadWidth) {
    throw ParserError(ErrorContext(ecINVALID_PARAMETER, GetExprPos(), GetIdent(), 'i', 'i', 2));
  }
  std::wstring padded = text;
  if (static_cast<int_type>(text.size()) < width) {
    // Example: pad(7, 3, "0") gives "007": the text "7" is one character long, so two copies of
    // '0' go in front.
    padded.insert(0, static_cast<std::size_t>(width) - text.size(), fill.empty() ? L' ' : fill[0]);
  }
  *result = WideToUTF8(padded);
}

IToken* FunPad::Clone() const {
  return new FunPad(*this);
}

FunStrConcat::FunStrConcat()
    : FunDescribed("concat", 2, "concat(value,value) - Concatenates two values into a string") {}

void FunStrConcat::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  *result = ValueToText(*args[0]) + ValueToText(*args[1]);
}

IToken* FunStrConcat::Clone() const {
  return new FunStrConcat(*this);
}

FunStrIsLowerCase::FunStrIsLowerCase()
    : FunDescribed("is_lowercase", 1,
                   "is_lowercase(string) - Returns true if string is lower case") {}

void FunStrIsLowerCase::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  const std::string text = WideToUTF8(UTF8ToWide(ValueToText(*args[0])));
  *result = boost::locale::to_lower(text, CaseMappingLocale()) == text;
}

IToken* FunStrIsLowerCase::Clone() const {
  return new FunStrIsLowerCase(*this);
}

FunStrMid::FunStrMid()
    : FunDescribed("mid", 3, "mid(text,start,end) - Returns part of text between start and end") {}

void FunStrMid::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  const std::wstring text = UTF8ToWide(ValueToText(*args[0]));
  const int_type start = args[1]->GetInteger();
  const int_type count = args[2]->GetInteger();
  // Example: mid("abcdef", 2, 3) sets first to 1 and gives "bcd". A start past the end gives an
  // empty text, and substr cuts off a count that runs past the end.
  const int_type first = start < 1 ? 0 : start - 1;
  std::wstring part;
  if (first < static_cast<int_type>(text.size())) {
    part = count <= 0
               ? text.substr(static_cast<std::size_t>(first))
               : text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
  }
  *result = WideToUTF8(part);
}

IToken* FunStrMid::Clone() const {
  return new FunStrMid(*this);
}

FunStrValue::FunStrValue()
    : FunDescribed("value", 1, "value(text) - Returns the numerical value of a text") {}

// value("12abc") gives 12; numbers beyond the 32-bit range are clamped.
void FunStrValue::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  *result = int_type{LeadingInteger32(ValueToText(*args[0]))};
}

IToken* FunStrValue::Clone() const {
  return new FunStrValue(*this);
}

FunStrExtract::FunStrExtract()
    : FunDescribed("extract", 2,
                   "extract(text, regex) - Extract part of text from text using a regular "
                   "expression") {}

void FunStrExtract::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  const std::string text = ValueToText(*args[0]);
  const std::string pattern = ValueToText(*args[1]);
  std::string group;
  RegexSearchFirstGroup(text, pattern, false, group);
  *result = group;
}

IToken* FunStrExtract::Clone() const {
  return new FunStrExtract(*this);
}

FunStrExtractValue::FunStrExtractValue()
    : FunDescribed("extract_value", 2,
                   "extract_value(text, text) - Extract part of text from text") {}

void FunStrExtractValue::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  const std::string text = ValueToText(*args[0]);
  const std::string key = ValueToText(*args[1]);
  std::string group;
  // The key is placed into the expression as written, and the greedy group takes everything after
  // '='. LeadingInteger32 keeps only the leading number. For example, in "no-cache, max-age=300,
  // public" with key max-age, the group is "300, public" and the result is 300.
  const bool found = RegexSearchFirstGroup(text, "[, ]*" + key + " *= *(.*)[, ]*", true, group);
  *result = int_type{found ? LeadingInteger32(group) : 0};
}

IToken* FunStrExtractValue::Clone() const {
  return new FunStrExtractValue(*this);
}

MUP_NAMESPACE_END
