/*
 * Parses exposition text one line at a time into families of samples. A sample is read by reading
 * a name, optional labels and a value in that order. Two sets track which family names and which
 * name-and-label pairs have appeared, which enforces that families stay together and samples are
 * unique. After all lines are read, counters and histograms are checked as wholes. The first fault
 * stops parsing and is stored in document.error, and families built up to that point remain in the
 * document.
 */
#include "support/prometheus_text.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>

namespace {

bool is_name_start(char c, bool colon_allowed)
{
    // The colon is allowed only in metric names, never in label names.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (colon_allowed && c == ':');
}

bool is_name_char(char c, bool colon_allowed)
{
    // Digits may appear in a name, but not as its first character.
    return is_name_start(c, colon_allowed) || (c >= '0' && c <= '9');
}

// Reads a metric (colon_allowed) or label name at `at`; empty when there is none.
std::string read_name(std::string_view line, size_t& at, bool colon_allowed)
{
    size_t start = at;
    // When no name starts here, at is left unchanged and the empty result signals failure.
    if (at >= line.size() || !is_name_start(line[at], colon_allowed)) return {};
    while (at < line.size() && is_name_char(line[at], colon_allowed)) ++at;
    return std::string(line.substr(start, at - start));
}

std::string lower(std::string_view text)
{
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// The float forms Prometheus accepts (Go's ParseFloat): decimal and exponent forms, and
// NaN, Inf and Infinity in any case, the latter two with an optional sign.
std::optional<double> read_value(std::string_view text)
{
    // The special words are compared in lower case, so "NaN" and "+Inf" match as well.
    const std::string word = lower(text);
    if (word == "nan") return std::nan("");
    if (word == "inf" || word == "+inf" || word == "infinity" || word == "+infinity") return INFINITY;
    if (word == "-inf" || word == "-infinity") return -INFINITY;
    if (text.empty()) return std::nullopt;
    // Only digits, '.', 'e', 'E' and signs pass, so hexadecimal and other words that strtod would
    // accept are rejected before it sees them.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return std::nullopt;
    std::string copy(text);
    char* end = nullptr;
    double value = std::strtod(copy.c_str(), &end);
    // strtod must consume the whole text: for "1.5e" or "1-2" it stops early and the value is
    // rejected.
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}

// A quoted label value with the escapes \\, \" and \n; false on anything else.
bool read_label_value(std::string_view line, size_t& at, std::string& value)
{
    if (at >= line.size() || line[at] != '"') return false;
    ++at;
    while (at < line.size() && line[at] != '"') {
        if (line[at] == '\\') {
            // A backslash as the last character has nothing to escape.
            if (++at >= line.size()) return false;
            if (line[at] == 'n')
                value.push_back('\n');
            else if (line[at] == '\\' || line[at] == '"')
                value.push_back(line[at]);
            else
                return false;
        } else {
            value.push_back(line[at]);
        }
        // Steps past either the plain character or the escaped one.
        ++at;
    }
    // The line ended before a closing quote.
    if (at >= line.size()) return false;
    ++at;
    return true;
}

bool read_labels(std::string_view line, size_t& at, std::map<std::string, std::string>& labels)
{
    // With no brace there are no labels, which is valid.
    if (at >= line.size() || line[at] != '{') return true;
    ++at;
    while (at < line.size() && line[at] != '}') {
        std::string name = read_name(line, at, false);
        // Names beginning with "__" are reserved and rejected, and every name must be followed
        // directly by '='.
        if (name.empty() || name.starts_with("__") || at >= line.size() || line[at] != '=') return false;
        ++at;
        std::string value;
        // emplace fails on a label name already present, so duplicate label names make the sample
        // invalid.
        if (!read_label_value(line, at, value) || !labels.emplace(name, value).second) return false;
        // A comma may come right before the closing brace, so {a="1",} is accepted.
        if (at < line.size() && line[at] == ',')
            ++at;
        else if (at >= line.size() || line[at] != '}')
            return false;
    }
    // The line ended before the closing brace.
    if (at >= line.size()) return false;
    ++at;
    return true;
}

std::optional<prometheus_sample> read_sample(std::string_view line)
{
    prometheus_sample sample;
    size_t at = 0;
    sample.name = read_name(line, at, true);
    if (sample.name.empty() || !read_labels(line, at, sample.labels)) return std::nullopt;
    // Exactly one space must separate the name or labels from the value.
    if (at >= line.size() || line[at] != ' ') return std::nullopt;
    std::string_view rest = line.substr(at + 1);
    // An optional timestamp (integer milliseconds) after the value.
    size_t blank = rest.find(' ');
    // With no second blank, substr takes the rest of the line as the value.
    std::optional<double> value = read_value(rest.substr(0, blank));
    if (!value) return std::nullopt;
    if (blank != std::string_view::npos) {
        std::string_view stamp = rest.substr(blank + 1);
        // A trailing space with nothing after it is rejected.
        if (stamp.empty()) return std::nullopt;
        // The timestamp is only validated, as digits with an optional leading minus, and is not
        // stored.
        for (size_t i = 0; i < stamp.size(); ++i)
            if (!(stamp[i] >= '0' && stamp[i] <= '9') && !(i == 0 && stamp[i] == '-')) return std::nullopt;
    }
    sample.value = *value;
    return sample;
}

// The family a sample name belongs to: itself, or a histogram's name with its suffix off.
bool belongs_to(const prometheus_family& family, const std::string& sample_name)
{
    // A sample named exactly after its family belongs to any family except a histogram, which has
    // only suffixed samples.
    if (sample_name == family.name) return family.type != "histogram";
    // Summaries take _sum and _count but not _bucket. For a histogram "lat", "lat_bucket" belongs
    // and "lat" does not; for a summary "lat", the reverse holds.
    if (family.type == "histogram" || family.type == "summary")
        for (const char* suffix : {"_bucket", "_sum", "_count"})
            if (sample_name == family.name + suffix)
                return family.type == "histogram" || std::string(suffix) != "_bucket";
    return false;
}

std::string check_histogram(const prometheus_family& family)
{
    // Grouping by labels without le makes each remaining label set its own series of buckets.
    std::map<std::map<std::string, std::string>, std::vector<std::pair<double, double>>>
        buckets; // by labels without le
    std::map<std::map<std::string, std::string>, double> counts;
    for (const prometheus_sample& sample : family.samples) {
        auto labels = sample.labels;
        if (sample.name == family.name + "_bucket") {
            auto le = labels.find("le");
            if (le == labels.end()) return "bucket without le in " + family.name;
            // le is parsed like a value, so "+Inf" becomes infinity.
            std::optional<double> bound = read_value(le->second);
            if (!bound) return "bad le '" + le->second + "' in " + family.name;
            labels.erase(le);
            buckets[labels].push_back({*bound, sample.value});
        } else if (sample.name == family.name + "_count") {
            // Counts are keyed by their full labels, which match the bucket key because _count
            // carries no le.
            counts[labels] = sample.value;
        }
    }
    if (buckets.empty()) return "histogram " + family.name + " has no buckets";
    for (const auto& [labels, series] : buckets) {
        // Buckets are checked in the order they appear: bounds must strictly rise and counts must
        // never fall. For example, le 0.1→3, 1→5, +Inf→5 passes.
        for (size_t i = 1; i < series.size(); ++i)
            if (!(series[i].first > series[i - 1].first) || series[i].second < series[i - 1].second)
                return "buckets of " + family.name + " not ascending and cumulative";
        if (!std::isinf(series.back().first)) return "histogram " + family.name + " lacks its +Inf bucket";
        auto count = counts.find(labels);
        // The _count of the same label set must exist and equal the count in the last bucket.
        if (count == counts.end() || count->second != series.back().second)
            return "+Inf bucket of " + family.name + " differs from its _count";
    }
    return {};
}

} // namespace

const prometheus_family* prometheus_document::family(std::string_view name) const
{
    // Returns the first family with this name, or null.
    for (const prometheus_family& entry : families)
        if (entry.name == name) return &entry;
    return nullptr;
}

std::optional<double> prometheus_document::value(std::string_view sample_name,
                                                 const std::map<std::string, std::string>& labels) const
{
    // The labels must match exactly, so a sample with extra labels does not match; the first match
    // across all families wins.
    for (const prometheus_family& entry : families)
        for (const prometheus_sample& sample : entry.samples)
            if (sample.name == sample_name && sample.labels == labels) return sample.value;
    return std::nullopt;
}

prometheus_document parse_prometheus_text(std::string_view text)
{
    prometheus_document document;
    std::set<std::string> family_names;
    std::set<std::pair<std::string, std::map<std::string, std::string>>> seen_samples;
    // Empty text is valid and yields an empty document; any other text must end with a line end.
    if (!text.empty() && text.back() != '\n') {
        document.error = "text does not end with a line end";
        return document;
    }
    size_t line_number = 0;
    size_t at = 0;
    // fail records the reason with the current line number and returns the document as it stands.
    auto fail = [&](const std::string& why) {
        document.error = "line " + std::to_string(line_number) + ": " + why;
        return document;
    };
    while (at < text.size()) {
        ++line_number;
        // A line end is always found, because the text was checked to end with one.
        size_t end = text.find('\n', at);
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Blank lines are skipped, but they still count towards line numbers.
        if (line.empty()) continue;
        if (line.starts_with("# HELP ") || line.starts_with("# TYPE ")) {
            // Both prefixes are seven characters long, and the third character tells TYPE from
            // HELP.
            const bool is_type = line[2] == 'T';
            size_t name_at = 7;
            std::string name = read_name(line, name_at, true);
            if (name.empty() || name_at >= line.size() || line[name_at] != ' ') return fail("bad HELP or TYPE line");
            std::string rest(line.substr(name_at + 1));
            // HELP and TYPE lines for the same name in a row share one family, while a new name
            // opens a family only if that name has never been seen.
            if (document.families.empty() || document.families.back().name != name) {
                if (!family_names.insert(name).second) return fail("family " + name + " appears twice");
                document.families.push_back({name, "untyped", "", {}});
            }
            prometheus_family& current = document.families.back();
            // Metadata after a family's samples is rejected.
            if (!current.samples.empty()) return fail("HELP or TYPE after samples of " + name);
            if (is_type) {
                static const std::set<std::string> types{"counter", "gauge", "histogram", "summary", "untyped"};
                if (!types.contains(rest)) return fail("unknown type " + rest);
                current.type = rest;
            } else {
                current.help = rest;
            }
            continue;
        }
        // Other comment lines are ignored.
        if (line.starts_with("#")) continue;
        std::optional<prometheus_sample> sample = read_sample(line);
        if (!sample) return fail("malformed sample: " + std::string(line));
        // A sample that does not fit the current family opens an untyped family under its own
        // name. Because that name must be new, samples a, b, a fail, and so does a bare sample "h"
        // after a histogram "h".
        if (document.families.empty() || !belongs_to(document.families.back(), sample->name)) {
            // A sample without a TYPE line forms an untyped family of its own.
            if (!family_names.insert(sample->name).second)
                return fail("samples of " + sample->name + " are not together");
            document.families.push_back({sample->name, "untyped", "", {}});
        }
        // Name and labels together must be unique across the whole document.
        if (!seen_samples.insert({sample->name, sample->labels}).second)
            return fail("sample repeated: " + sample->name);
        document.families.back().samples.push_back(*sample);
    }
    // The checks run in family order once all lines are read, and their errors carry no line
    // number.
    for (const prometheus_family& family : document.families) {
        if (family.type == "counter" && !family.name.ends_with("_total"))
            return document.error = "counter " + family.name + " does not end in _total", document;
        if (family.type == "histogram") {
            std::string why = check_histogram(family);
            if (!why.empty()) return document.error = why, document;
        }
    }
    return document;
}
