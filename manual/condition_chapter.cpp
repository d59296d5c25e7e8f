/*
 * Builds the conditions chapter as one HTML string: a fixed introduction, then sections written in
 * turn into one shared stream for units, variables, dates and ages, operators, functions and
 * worked filters. Each section turns a list from the condition and engine catalogs into table
 * rows, passing every catalog text through HtmlEscape. Variable and function cells carry the ids
 * variable-NAME and function-NAME, and the introduction links to the units section's id, so those
 * ids must keep their form.
 */
#include "manual/condition_chapter.hpp"

#include <iomanip>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "conditions/condition_guide.hpp"
#include "conditions/engine_catalog.hpp"
#include "conditions/unit_advice.hpp"
#include "manual/markdown_html.hpp"

namespace {

// Every text shown as code is escaped, so a catalog value such as a < b appears as written instead
// of opening a tag.
std::string Code(const std::string& text) {
  return "<code>" + HtmlEscape(text) + "</code>";
}

// The id and the shown text are the same escaped name. FieldTable calls this too, so variables
// built from a prefix and a field also get ids.
std::string VariableCode(const std::string& name) {
  return "<code id=\"variable-" + HtmlEscape(name) + "\">" + HtmlEscape(name) + "</code>";
}

// Opens with the chapter's own heading with id conditions: ManualHtml writes no heading for this
// chapter, and its contents entry links to that id.
const char kIntroduction[] = R"(<h2 id="conditions">Conditions</h2>
<p>A condition is an expression that is true or false for each object (or local
file). The commands <code>ls</code>, <code>del</code>, <code>setacl</code>,
<code>setmeta</code>, <code>restore</code> and <code>put</code> take one with
<code>-cond:"CONDITION"</code> and act only on what it is true for;
<code>put</code> also takes one with <code>-localdelete:"CONDITION"</code>, and
<code>ls -grp:EXPRESSION</code> groups the listing by the value of an expression
written the same way. The name filters (<code>-include</code>, <code>-exclude</code>,
<code>-rinclude</code>, <code>-rexclude</code>) and the shortcut flags
(<code>-inclrr</code>, <code>-exclgl</code>, <code>-onlyprev</code>, ...) become
conditions too, joined to <code>-cond</code> with <code>and</code>.</p>
<ul>
<li>Write the whole condition in double quotes on the command line and its texts in
single quotes: the command turns every single quote into a double quote before it
reads the condition, so <code>-cond:"s3_name = 'a.txt'"</code> compares with the text
<code>a.txt</code>. (A single quote can therefore not stand inside a text.)</li>
<li>Names, operators and <code>true</code>/<code>false</code> are read without regard
to case (<code>S3_Size</code> is <code>s3_size</code>); texts in quotes keep their
case. Inside quotes, <code>\"</code> is a double quote; every other backslash is a
backslash (regular expressions keep theirs).</li>
<li>Texts compare exactly with <code>=</code> and in character order with
<code>&lt;</code> and <code>&gt;</code>, so dates written as
<code>'YYYY-MM-DD'</code> compare as dates. A date written without quotes is a
subtraction: <code>2026-12-01</code> is the number 2013.</li>
<li>Sizes, counts and dates' parts are whole numbers (sizes are counted in 64 bits);
a division can give a fraction (<code>10 / 4</code> is 2.5). A letter after a number is
a decimal unit, read in the case it is written in: <code>100M</code> is 100000000, while
<code>10m</code>, which would be 0.01, is refused (see
<a href="#condition-units">Numbers and units</a>).</li>
<li>A name or a value read from an object or a local file is never a pattern: in
<code>s3_name matches 'a*.txt'</code> only the text in quotes holds wildcards, so an
object named <code>*</code> is selected only by a pattern that matches the name
<code>*</code>. When both sides of <code>matches</code> are texts you wrote, either may
be the pattern; when neither is, the two values must be equal.</li>
<li>There is no <code>not</code>: write <code>s3_is_directory = false</code>.
Parentheses group as usual.</li>
<li>A header's name may stand for its variable: <code>content-type</code> for
<code>content_type</code>, <code>x-amz-meta-color</code> for
<code>x_amz_meta_color</code>.</li>
<li>A condition that uses a header variable (<code>content_type</code>,
<code>x_amz_meta_...</code>, the expiry and restore variables, ...) makes the command
read each listed object's headers (one HEAD request per object); one that uses an
<code>s3_acl</code> variable reads each object's ACL. The others need only the
listing.</li>
<li>Metadata, grants and expiry dates an object does not have are empty texts (0 for
the expiry numbers), so <code>x-amz-meta-color = ''</code> finds the objects without
that metadata.</li>
<li>A condition is checked before anything is sent. One that cannot be evaluated for
an object (a division by zero, a text where a number is needed) leaves that object
alone and counts as an error of the command.</li>
</ul>
)";

// One row per entry, in the order given. The type column comes from ValueKindWord, and the example
// is set as code.
void VariableTable(std::ostringstream& html, const std::vector<VariableHelp>& rows) {
  html << "<table>\n<tr><th>Variable</th><th>Type</th><th>Meaning</th><th>Example</th></tr>\n";
  for (const VariableHelp& row : rows) {
    html << "<tr><td>" << VariableCode(row.name) << "</td><td>" << ValueKindWord(row.kind)
         << "</td><td>" << HtmlEscape(row.meaning) << "</td><td>" << Code(row.example)
         << "</td></tr>\n";
  }
  html << "</table>\n";
}

// One row per group from DateGroups(). An empty prefix shows as (none). A group without an age
// meaning shows - in the last column; otherwise its age prefix with days appended stands for its
// age variables, so an age prefix P shows as Pdays followed by the meaning.
void DateGroupTable(std::ostringstream& html) {
  html << "<table>\n<tr><th>Prefix</th><th>The time</th><th>Defined for</th><th>Ages</th></tr>\n";
  for (const DateGroupHelp& group : DateGroups()) {
    html << "<tr><td>" << (group.prefix.empty() ? "(none)" : Code(group.prefix)) << "</td><td>"
         << HtmlEscape(group.time) << "</td><td>" << HtmlEscape(group.used_by) << "</td><td>"
         << (group.age_meaning.empty()
                 ? "-"
                 : Code(group.age_prefix + "days") + " ...: " + HtmlEscape(group.age_meaning))
         << "</td></tr>\n";
  }
  html << "</table>\n";
}

// Builds a grid of fields by date groups. With ages false, every group gives a column headed by
// its prefix. With ages true, only groups with an age meaning do, headed by their age prefix. The
// prefixes gathered for the header are reused for every row, so header and cells line up.
void FieldTable(std::ostringstream& html, const std::vector<FieldHelp>& fields, bool ages) {
  html << "<table>\n<tr><th>Field</th><th>Type</th><th>Meaning</th><th>Example value</th>";
  std::vector<std::string> prefixes;
  for (const DateGroupHelp& group : DateGroups()) {
    if (ages && group.age_meaning.empty()) continue;
    prefixes.push_back(ages ? group.age_prefix : group.prefix);
    html << "<th>" << (prefixes.back().empty() ? "(none)" : HtmlEscape(prefixes.back())) << "</th>";
  }
  html << "</tr>\n";
  for (const FieldHelp& field : fields) {
    html << "<tr><td>" << HtmlEscape(field.field) << "</td><td>" << ValueKindWord(field.kind)
         << "</td><td>" << HtmlEscape(field.meaning) << "</td><td>" << Code(field.example_value)
         << "</td>";
    // Each cell joins the column's prefix to the field's name: a prefix s3_ with the field year
    // gives s3_year. The (none) column gives the bare field name.
    for (const std::string& prefix : prefixes) {
      html << "<td>" << VariableCode(prefix + field.field) << "</td>";
    }
    html << "</tr>\n";
  }
  html << "</table>\n";
}

void Variables(std::ostringstream& html) {
  html << "<h3 id=\"condition-object-variables\">Variables of objects</h3>\n"
       << "<p>Defined for every object a command lists (and, in <code>put</code>, for the "
          "object stored under the file's key; <code>s3_exists</code> is false when there is "
          "none). NAME and GRANTEE stand for what the object has.</p>\n";
  // Object variables come first, then the local-file ones that only put defines; both use the same
  // four-column table.
  VariableTable(html, ObjectVariableHelp());
  html << "<h3 id=\"condition-file-variables\">Variables of local files</h3>\n"
       << "<p>Defined in the conditions of <code>put</code> for each local file.</p>\n";
  VariableTable(html, LocalFileVariableHelp());
}

void DatesAndAges(std::ostringstream& html) {
  html << "<h3 id=\"condition-dates\">Dates and ages</h3>\n"
       << "<p>Each time an object or file has comes as a group of variables with one "
          "prefix; the ages count from that time to now (or, for the expiry dates, from now "
          "until then) in whole units. Dates are texts in the form "
          "<code>'YYYY-MM-DD'</code> and times <code>'HH:MM:SS'</code>: compare them with "
          "texts in quotes (<code>s3_date &gt;= '2026-12-01'</code>), or compare the ages "
          "and the numbers of the group with numbers (<code>s3_age_days &gt; 30</code>, "
          "<code>s3_year = 2026</code>). The object times are in UTC, <code>curr_</code> is "
          "the local time.</p>\n";
  DateGroupTable(html);
  html << "<p>The date and time variables, one column per prefix:</p>\n";
  FieldTable(html, DateFields(), false);
  html << "<p>The ages, one column per group:</p>\n";
  // Passing true drops the groups whose age meaning is empty, so the ages table can have fewer
  // columns than the date table above it.
  FieldTable(html, AgeFields(), true);
}

// Twelve significant digits in the stream's default notation: 1000000 prints as 1000000, but 1e12
// and above switch to exponent form, such as 1e+12.
std::string Number(double value) {
  std::ostringstream text;
  text << std::setprecision(12) << value;
  return text.str();
}

// The engine's units below 1, which a condition may not use.
void RefusedUnitsNote(std::ostringstream& html) {
  const std::vector<EngineUnit> refused = RefusedUnits();
  // Writes nothing when the engine has no such units.
  if (refused.empty()) return;
  html << "<p>The engine's letters that scale a number down are refused as well, since no "
          "size, date or count is measured in fractions: ";
  for (std::size_t i = 0; i < refused.size(); ++i) {
    // Joins the units as prose: for three units A, B and C the text reads A (...), B (...) and C
    // (...). A single unit gets no separator.
    if (i > 0) html << (i + 1 == refused.size() ? " and " : ", ");
    html << Code(refused[i].identifier) << " (" << PowerOfTen(refused[i].factor);
    const std::string prefix = UnitPrefixName(refused[i]);
    // UnitPrefixName may be empty; the parenthesis then holds only the power of ten.
    if (!prefix.empty()) html << ", " << prefix;
    html << ")";
  }
  // The example uses the first refused unit; front() is reached only after the empty check above.
  // The quoted error comes from UnitSuffixError with the same identifier and number, so the manual
  // shows the text that function builds.
  const std::string example = "10" + refused.front().identifier;
  html << ". <code>s3_size &gt; " << example << "</code> would be true for every object; it is "
       << "refused with " << Code(UnitSuffixError(refused.front().identifier, "10")) << ".</p>\n";
}

void Units(std::ostringstream& html) {
  html << "<h3 id=\"condition-units\">Numbers and units</h3>\n"
       << "<p>A number may end in one of the expression engine's unit letters, right after "
          "it or after a blank. The letter keeps the case it is written in, although the "
          "rest of a condition is read in lower case, and the units are decimal: "
          "<code>100M</code> is 100000000, not 100 MiB. For sizes in binary units compare "
          "<code>s3_sizekb</code> (whole KiB of 1024 bytes) or <code>s3_sizemb</code> (whole "
          "MiB of 1048576 bytes), or write the bytes out (<code>100 * 1048576</code>). Other "
          "letters after a number (<code>100MB</code>, <code>1 KB</code>, <code>5K</code>) "
          "are refused before anything is sent, with what to write instead. Numbers may also "
          "be written with an exponent (<code>1e6</code>), in hexadecimal (<code>0x1F</code>) "
          "or in binary (<code>0b101</code>).</p>\n"
       << "<table>\n<tr><th>Unit</th><th>Factor</th><th>Example</th><th>Its value</th></tr>\n";
  // Each row's example is 5 written with the unit, and its value is 5 times the factor, so a unit
  // of factor 1000 shows 5000.
  for (const EngineUnit& unit : AcceptedUnits()) {
    html << "<tr><td>" << Code(unit.identifier) << "</td><td>" << Number(unit.factor) << "</td><td>"
         << Code("5" + unit.identifier) << "</td><td>" << Number(5 * unit.factor) << "</td></tr>\n";
  }
  html << "</table>\n";
  RefusedUnitsNote(html);
}

void Operators(std::ostringstream& html) {
  std::map<std::string, const OperatorHelp*> meanings;
  // Meanings are keyed by operator identifier; an identifier listed twice keeps its last entry.
  for (const OperatorHelp& row : OperatorMeanings()) meanings[row.identifier] = &row;
  const std::vector<EngineOperator> operators = ConditionOperators();
  html << "<h3 id=\"condition-operators\">Operators</h3>\n"
       << "<p>From the one that binds most strongly to the one that binds least; operators "
          "of one level are read from the left (<code>^</code> from the right). So "
          "<code>s3_size % 3 &gt; 0</code> is <code>(s3_size % 3) &gt; 0</code>, "
          "<code>a = 1 and b = 2</code> compares before it joins, and <code>and</code>, "
          "<code>or</code> and <code>xor</code> share the lowest level: <code>a or b and "
          "c</code> is <code>(a or b) and c</code>. Use parentheses to say otherwise. "
          "<code>-</code> and <code>+</code> before a value are its sign.</p>\n"
       << "<table>\n<tr><th>Level</th><th>Operator</th><th>Meaning</th><th>Example</th></tr>\n";
  int level = 0;
  int last_precedence = -1;
  for (const EngineOperator& op : operators) {
    // The level counts changes of precedence between neighbours, in the order ConditionOperators
    // returns, starting at 1: precedences 7, 7, 5 give levels 1, 1 and 2. A precedence that comes
    // back after a different one opens a new level rather than rejoining the old one.
    if (op.precedence != last_precedence) ++level;
    last_precedence = op.precedence;
    const auto meaning = meanings.find(op.identifier);
    // An operator with no entry in OperatorMeanings falls back to the engine's own description and
    // leaves the example cell empty.
    html << "<tr><td>" << level << "</td><td>" << Code(op.identifier) << "</td><td>"
         << HtmlEscape(meaning != meanings.end() ? meaning->second->meaning : op.description)
         << "</td><td>"
         << (meaning != meanings.end() ? Code(meaning->second->example) : std::string())
         << "</td></tr>\n";
  }
  html << "</table>\n";
}

void Functions(std::ostringstream& html) {
  // Collects the names of the program's functions while their table is written, so the engine
  // table below can leave them out.
  std::set<std::string> program;
  html << "<h3 id=\"condition-functions\">Functions</h3>\n"
       << "<p>The program's functions:</p>\n"
       << "<table>\n<tr><th>Function</th><th>Meaning</th><th>Example</th></tr>\n";
  for (const FunctionHelp& row : ProgramFunctionHelp()) {
    program.insert(row.name);
    // The id uses the bare name while the cell shows the full call form, so a link by function
    // name finds the row.
    html << "<tr><td><code id=\"function-" << HtmlEscape(row.name) << "\">" << HtmlEscape(row.call)
         << "</code></td><td>" << HtmlEscape(row.meaning) << "</td><td>" << Code(row.example)
         << "</td></tr>\n";
  }
  html << "</table>\n<p>The expression engine's own functions (numbers, texts and lists), "
          "with the engine's description:</p>\n"
       << "<table>\n<tr><th>Function</th><th>Arguments</th><th>Description</th></tr>\n";
  for (const EngineFunction& function : ConditionFunctions()) {
    // A function the program documents itself is skipped here, so each name gets one row and one
    // function- id in the chapter.
    if (program.count(function.name) != 0) continue;
    html << "<tr><td><code id=\"function-" << HtmlEscape(function.name) << "\">"
         << HtmlEscape(function.name) << "</code></td><td>"
         << (function.arguments < 0 ? std::string("any number")
                                    : std::to_string(function.arguments))
         << "</td><td>" << HtmlEscape(function.description) << "</td></tr>\n";
  }
  html << "</table>\n";
}

void WorkedFilterTable(std::ostringstream& html) {
  html << "<h3 id=\"condition-examples\">Worked filters</h3>\n"
       << "<p>Each line is a whole command; <code>-sim</code> shows what a changing command "
          "would do without doing it.</p>\n"
       << "<table>\n<tr><th>Filter</th><th>Command</th><th>Selects</th></tr>\n";
  for (const WorkedFilter& filter : WorkedFilters()) {
    // WorkedFilterLine builds the whole command line for the filter; the topic and the selects
    // text are escaped as prose.
    html << "<tr><td>" << HtmlEscape(filter.topic) << "</td><td>" << Code(WorkedFilterLine(filter))
         << "</td><td>" << HtmlEscape(filter.selects) << "</td></tr>\n";
  }
  html << "</table>\n";
}

}  // namespace

// The sections follow the introduction in this order. The introduction's link to condition-units
// depends on Units writing that id.
std::string ConditionChapterHtml() {
  std::ostringstream html;
  html << kIntroduction;
  Units(html);
  Variables(html);
  DatesAndAges(html);
  Operators(html);
  Functions(html);
  WorkedFilterTable(html);
  return html.str();
}
