#include "records/RecordFile.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "platform/NumberText.h"

namespace hexlume {

namespace fs = std::filesystem;

namespace {

// Whole numbers beyond this are no longer exact in a double: no score or count gets there.
constexpr double kLargestCount = 9007199254740992.0;  // 2^53

// Record files are a few hundred bytes; a line over the limit was not written by the game, and
// keeping it would only carry the damage into the next save.
bool fitsOneLine(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (end - start > kLongestRecordLine) return false;
    start = end + 1;
  }
  return true;
}

// A key or value must not add lines to the file: a line feed or carriage return in it is
// written as a space, with a console line, so the lines after it keep their meaning. A comma
// in a key would turn the key line into a value line, so it goes the same way.
std::string writable(std::string_view text, bool isKey) {
  std::string out(text);
  bool changed = false;
  for (char& c : out) {
    if (c == '\n' || c == '\r' || (isKey && c == ',')) {
      c = ' ';
      changed = true;
    }
  }
  if (changed)
    std::cout << "fileMan: the " << (isKey ? "key" : "value") << " \"" << out
              << "\" held a character that would break the file; written with spaces\n";
  return out;
}

}  // namespace

std::string RecordValue::text() const {
  if (const auto* text = std::get_if<std::string>(&value_)) return *text;
  // Fixed notation: the shortest digits that read back exactly, and no "1e+05" for a score.
  return platform::fixedNumberText(std::get<double>(value_));
}

std::optional<double> RecordValue::number() const {
  if (const auto* number = std::get_if<double>(&value_)) return *number;
  const std::string& text = std::get<std::string>(value_);
  std::optional<double> value = platform::parseNumberText(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<long long> RecordValue::count() const {
  std::optional<double> value = number();
  if (!value || std::fabs(*value) > kLargestCount) return std::nullopt;
  return static_cast<long long>(std::floor(*value + 0.5));
}

std::string formatRecord(const Record& record) {
  std::string out;
  for (const auto& [key, list] : record) {
    out += writable(key, true);
    out += '\n';
    // An empty list has no value line: the next key line (or the end) gives it back empty.
    if (list.empty()) continue;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) out += ',';
      out += writable(list[i].text(), false);
    }
    // A value line needs a comma, or it would come back as a key and leave this list empty:
    // a single value is written with a trailing comma and comes back first of two.
    if (list.size() == 1) out += ',';
    out += '\n';
  }
  return out;
}

Record parseRecord(std::string_view contents) {
  Record record;
  RecordList* current = nullptr;
  std::string currentKey;
  bool listHasValues = false;
  std::size_t currentLineLength = 0;  // of the list's values, written as one line
  int lineNumber = 0;
  while (!contents.empty()) {
    std::size_t end = contents.find('\n');
    std::string_view line = contents.substr(0, end);
    contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
    ++lineNumber;
    // A file that went through a Windows editor still has its keys.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kLongestRecordLine) {
      std::cout << "fileMan: line " << lineNumber << " is " << line.size() << " bytes long, skipped\n";
      continue;
    }
    if (line.find(',') == std::string_view::npos) {
      // A carriage return inside a key is written back as a space (see writable): read as one
      // now, the key in memory is the key the file gets, and saves keep their key order.
      currentKey = std::string(line);
      std::replace(currentKey.begin(), currentKey.end(), '\r', ' ');
      current = &(record[currentKey] = {});
      listHasValues = false;
      currentLineLength = 0;
      continue;
    }
    if (!current) {
      std::cout << "fileMan: line " << lineNumber << " holds values before any key, skipped\n";
      continue;
    }
    if (listHasValues) {
      // Written back, the list is one line: it may not grow past what one line can hold.
      if (currentLineLength + 1 + line.size() > kLongestRecordLine) {
        std::cout << "fileMan: line " << lineNumber << " would make the list of \"" << currentKey
                  << "\" too long for one line, skipped\n";
        continue;
      }
      std::cout << "fileMan: line " << lineNumber << " is a second value line of \"" << currentKey
                << "\", its values are added to the list\n";
      currentLineLength += 1;
    }
    currentLineLength += line.size();
    std::size_t start = 0;
    for (;;) {
      std::size_t comma = line.find(',', start);
      current->emplace_back(std::string(line.substr(start, comma - start)));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    listHasValues = true;
  }
  return record;
}

void fillMissing(Record& loaded, const Record& defaults) {
  for (const auto& [key, fallback] : defaults) {
    auto found = loaded.find(key);
    if (found == loaded.end()) {
      std::cout << "fileMan: \"" << key << "\" is missing, its defaults are used\n";
      loaded.emplace(key, fallback);
    } else if (found->second.size() < fallback.size()) {
      std::cout << "fileMan: \"" << key << "\" holds " << found->second.size() << " of "
                << fallback.size() << " values, the rest are defaults\n";
      found->second.insert(found->second.end(), fallback.begin() + static_cast<long>(found->second.size()),
                           fallback.end());
    }
  }
}

std::string sanitizeName(std::string_view name) {
  std::string out;
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (c == ',' || byte < 0x20 || byte == 0x7f) continue;
    out += c;
  }
  return out;
}

void RecordFile::createIfMissing(std::string_view fileName, const Record& defaults) {
  fs::path path = documents_.pathFor(fileName);
  if (path.empty()) return;
  std::cout << fileName << "\n";
  // The game starts here: what an interrupted save left behind goes before anything is read.
  if (lock_.owned()) platform::removeUnfinishedWrites(path);
  std::error_code error;
  bool exists = fs::exists(path, error);
  if (error) {
    // Unknown is not missing: writing now could replace a record that is there.
    std::cout << "fileMan: cannot tell whether " << fileName << " exists (" << error.message()
              << "), nothing written\n";
    return;
  }
  if (exists) {
    std::cout << "File Found\n";
    return;
  }
  std::cout << "No File Found\n" << "writing...\n";
  platform::writeTextFileAtomically(path, formatRecord(defaults));
}

bool RecordFile::save(std::string_view fileName, const Record& record) {
  fs::path path = documents_.pathFor(fileName);
  if (path.empty()) return false;
  // Said once, when it was loaded: the file stays as it is for the whole run.
  if (unreadable_.count(fileName)) return false;
  std::cout << fileName << "\n";
  std::error_code error;
  if (!fs::exists(path, error)) {
    std::cout << "No file found\n";
    return false;
  }
  std::string text = formatRecord(record);
  if (!fitsOneLine(text)) {
    std::cout << "fileMan: a list of " << fileName << " would be longer than a line may be; the file is kept as it was\n";
    return false;
  }
  if (text.size() > kLargestRecordFile) {
    std::cout << "fileMan: " << fileName << " would be larger than the game reads; the file is kept as it was\n";
    return false;
  }
  std::cout << "File Found\n" << "writing...\n";
  return platform::writeTextFileAtomically(path, text);
}

Record RecordFile::load(std::string_view fileName) {
  using Outcome = platform::SmallFileRead::Outcome;
  std::cout << "load ---------------------\n";
  Record record;
  const platform::SmallFileRead read = platform::readSmallRegularFile(documents_.pathFor(fileName), kLargestRecordFile);
  if (read.outcome == Outcome::read) {
    record = parseRecord(read.text);
  } else if (read.outcome == Outcome::tooLarge) {
    unreadable_.emplace(fileName);
    std::cout << "fileMan: " << fileName << " is larger than " << kLargestRecordFile / (1024 * 1024)
              << " MiB, more than the game ever writes; this run plays on the defaults and does not save over it\n";
  } else if (read.outcome != Outcome::missing) {
    unreadable_.emplace(fileName);
    std::cout << "fileMan: " << fileName << " is there but cannot be read; this run plays on the defaults and "
              << "does not save over it\n";
  }
  for (const auto& entry : record) std::cout << entry.first << "\n";
  std::cout << "--------------------- loaded\n";
  return record;
}

}  // namespace hexlume
