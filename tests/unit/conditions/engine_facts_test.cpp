// What the condition language relies on in the expression engine as
// installed (muParserX 4.0.11). A change of the library shows up here first.
#include <muparserx/mpError.h>
#include <muparserx/mpOprtBinCommon.h>
#include <muparserx/mpParser.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <sstream>
#include <type_traits>

#include "conditions/parser_s3.hpp"

namespace {

struct EngineOutcome {
  char type = 'v';
  std::string text;
  int error_code = -1;
  std::string error;
};

EngineOutcome RunEngine(mup::ParserXBase& parser, const std::string& expression) {
  EngineOutcome outcome;
  try {
    parser.SetExpr(expression);
    const mup::IValue& value = parser.Eval();
    outcome.type = value.GetType();
    outcome.text = value.GetType() == 's' ? value.GetString() : value.ToString();
  } catch (const mup::ParserError& error) {
    outcome.error_code = error.GetCode();
    outcome.error = error.GetMsg();
  }
  return outcome;
}

// Exposes the engine's protected short-circuit map for inspection.
class InspectedParser : public mup::ParserX {
 public:
  explicit InspectedParser(unsigned packages) : mup::ParserX(packages) {}
  bool HasShortcut(const std::string& name) const { return m_OprtShortcutDef.count(name) != 0; }
};

constexpr unsigned kStringPackages =
    mup::pckCOMMON | mup::pckUNIT | mup::pckNON_COMPLEX | mup::pckSTRING;

TEST(EngineFacts, TypesAndVersion) {
  static_assert(std::is_same_v<mup::string_type, std::string>);
  static_assert(std::is_same_v<mup::int_type, int64_t>);
  static_assert(!std::is_base_of_v<std::exception, mup::ParserError>);
  // Value(int) is ambiguous: integers go in as mup::int_type.
  static_assert(!std::is_constructible_v<mup::Value, int>);
  static_assert(mup::prRELATIONAL1 == 7 && mup::prLOGIC_OR == 1);
  EXPECT_EQ(mup::ParserXBase::GetVersion().substr(0, 6), "4.0.11");
  EXPECT_EQ(mup::Value(mup::int_type{3221225472}).GetInteger(), 3221225472);
  // Integers are held in a double: exact up to 2^53 (sizes up to 8 PiB).
  constexpr mup::int_type kExact = mup::int_type{1} << 53;
  EXPECT_EQ(mup::Value(kExact).GetInteger(), kExact);
  EXPECT_EQ(mup::Value(kExact + 1).GetInteger(), kExact);
}

TEST(EngineFacts, OwnStringReaderEscapesBackslashes) {
  mup::ParserX engine(kStringPackages);
  EXPECT_EQ(RunEngine(engine, "\"C:\\temp\"").text, "C:\temp");
  EXPECT_EQ(RunEngine(engine, "\"n.*\\.txt\"").error_code, mup::ecUNKNOWN_ESCAPE_SEQUENCE);
  // The library's own "tolower" (class mup::FunStrToLower) comes with its
  // string package; ours needs another class name.
  EXPECT_TRUE(engine.IsFunDefined("tolower"));
}

TEST(EngineFacts, ShortCircuitLogicAndCommaLists) {
  InspectedParser engine(kStringPackages);
  EXPECT_TRUE(engine.HasShortcut("and"));
  EXPECT_TRUE(engine.HasShortcut("or"));
  EXPECT_EQ(RunEngine(engine, "true and 2").text, "2");
  EXPECT_EQ(RunEngine(engine, "true or false and false").text, "true");
  EXPECT_EQ(RunEngine(engine, "true xor false").error_code, mup::ecUNASSIGNABLE_TOKEN);
  EXPECT_EQ(RunEngine(engine, "1,0").error_code, mup::ecUNEXPECTED_COMMA);
  EXPECT_EQ(RunEngine(engine, "1\n0").text, "0");
  EXPECT_EQ(RunEngine(engine, "1\n false").text, "false");
  EXPECT_EQ(RunEngine(engine, "7 % 2").error_code, mup::ecUNASSIGNABLE_TOKEN);
}

TEST(EngineFacts, DefinitionsRefuseDuplicatesAndBadNames) {
  mup::ParserX engine(kStringPackages);
  engine.DefineConst("x", mup::Value(mup::int_type{1}));
  try {
    engine.DefineConst("x", mup::Value(mup::int_type{2}));
    ADD_FAILURE() << "duplicate constant accepted";
  } catch (const mup::ParserError& error) {
    EXPECT_EQ(error.GetCode(), mup::ecCONSTANT_DEFINED);
  }
  try {
    engine.DefineOprt(new mup::OprtEQ);
    ADD_FAILURE() << "duplicate operator accepted";
  } catch (const mup::ParserError& error) {
    EXPECT_EQ(error.GetCode(), mup::ecFUNOPRT_DEFINED);
  }
  try {
    engine.DefineConst("x_amz_meta_my.key", mup::Value(mup::int_type{1}));
    ADD_FAILURE() << "bad name accepted";
  } catch (const mup::ParserError& error) {
    EXPECT_EQ(error.GetCode(), mup::ecINVALID_NAME);
    EXPECT_EQ(error.GetMsg(), "Invalid function, variable or constant name.");
  }
  // "=" is the engine's assignment until it is removed.
  EXPECT_TRUE(engine.IsOprtDefined("="));
}

TEST(EngineFacts, UsedVariablesAndMessages) {
  mup::ParserX engine(kStringPackages);
  engine.DefineConst("known", mup::Value(mup::int_type{1}));
  engine.SetExpr("known + unknown_a > unknown_b");
  std::set<std::string> names;
  for (const auto& entry : engine.GetExprVar()) names.insert(entry.first);
  EXPECT_EQ(names, (std::set<std::string>{"unknown_a", "unknown_b"}));
  const EngineOutcome undefined = RunEngine(engine, "foo + 1");
  EXPECT_EQ(undefined.error_code, mup::ecUNASSIGNABLE_TOKEN);
  EXPECT_EQ(undefined.error, "Undefined token \"foo\" found at position 0.");
  EXPECT_EQ(RunEngine(engine, "").error, "Expression is empty!");
  EXPECT_EQ(RunEngine(engine, std::string(10000, '1')).error,
            "Expression longer than 10000 characters!");
  // An operator's name is read before a name that starts with it; with the
  // engine's short-circuit "or" that trips an internal check, which is raised
  // as an engine error, not an abort.
  EXPECT_EQ(RunEngine(engine, "order_x").error,
            "Assertion \"m_nStackPos >= 0\" failed: ./parser/mpRPN.cpp line 74.");
  // A string shows in double quotes in the engine's text form.
  EXPECT_EQ(mup::Value(std::string("a")).ToString(), "\"a\"");
}

TEST(EngineFacts, CopiesCarryReadersAndOperators) {
  // The test parser's copies must behave as the original: assignment and
  // copy construction take the value readers (cloned) and operator maps.
  CParserS3 original;
  original.SetExpr("\"a\" isoneof {\"A\", \"b\"} and \"x\\y\" = \"x\\y\"");
  CParserS3 copy(original);
  mup::ParserX assigned(mup::pckCOMMON | mup::pckUNIT | mup::pckCOMPLEX | mup::pckSTRING |
                        mup::pckMATRIX);
  assigned = copy;
  for (mup::ParserXBase* parser :
       {static_cast<mup::ParserXBase*>(&original), static_cast<mup::ParserXBase*>(&copy),
        static_cast<mup::ParserXBase*>(&assigned)}) {
    EXPECT_EQ(parser->Eval().GetType(), 'b');
    EXPECT_TRUE(parser->Eval().GetBool());
  }
}

TEST(EngineFacts, NumbersPrintAsGlibcDoubles) {
  std::ostringstream text;
  text << double{10000000} << " " << double{1024} << " " << double{1234567};
  EXPECT_EQ(text.str(), "1e+07 1024 1.23457e+06");
}

}  // namespace
