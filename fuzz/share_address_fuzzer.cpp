// The addresses the desktop opens to share a score: the tweet page, the social network's feed
// dialog and the mail program. The fields come from the input (split at NUL bytes); every
// address must be a valid URL in which each field is one percent-encoded parameter that decodes
// back to exactly the field, so that no text the game shares can add or change a parameter.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "platform/sdl/DesktopPosting.h"

namespace {

using Parameters = std::map<std::string, std::string>;

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
int hexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

std::string decode(std::string_view encoded, const std::string& address) {
  std::string out;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    char c = encoded[i];
    if (c == '%') {
      if (i + 2 >= encoded.size()) fuzzing::fail("a torn %XX in " + address);
      if (!isHex(encoded[i + 1]) || !isHex(encoded[i + 2])) fuzzing::fail("a bad %XX in " + address);
      out += static_cast<char>(hexValue(encoded[i + 1]) * 16 + hexValue(encoded[i + 2]));
      i += 2;
    } else if (isUnreserved(static_cast<unsigned char>(c))) {
      out += c;
    } else {
      fuzzing::fail(std::string("a parameter holds the raw character '") + c + "' in " + address);
    }
  }
  return out;
}

// Checks the address's form (scheme, path, one query of key=value pairs, nothing else) and
// returns its parameters decoded.
Parameters parametersOf(const std::string& address, std::string_view expectedBase) {
  if (address.compare(0, expectedBase.size(), expectedBase) != 0) fuzzing::fail("unexpected start: " + address);
  for (unsigned char c : address)
    if (c <= 0x20 || c >= 0x7f) fuzzing::fail("a byte outside printable ASCII in " + address);
  Parameters parameters;
  std::string_view rest = std::string_view(address).substr(expectedBase.size());
  if (rest.empty()) return parameters;
  if (rest[0] != '?') fuzzing::fail("no query after the base: " + address);
  rest.remove_prefix(1);
  while (true) {
    std::size_t amp = rest.find('&');
    std::string_view pair = rest.substr(0, amp);
    std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos || eq == 0) fuzzing::fail("a parameter without key=value in " + address);
    std::string key(pair.substr(0, eq));
    for (char c : key)
      if (!(c >= 'a' && c <= 'z') && c != '_') fuzzing::fail("an odd key in " + address);
    if (parameters.count(key)) fuzzing::fail("the key " + key + " twice in " + address);
    parameters[key] = decode(pair.substr(eq + 1), address);
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return parameters;
}

// Empty fields are left out of an address; every other field must come back exactly.
void expectParameters(const Parameters& got, const Parameters& wanted, const std::string& address) {
  Parameters nonEmpty;
  for (const auto& [key, value] : wanted)
    if (!value.empty()) nonEmpty[key] = value;
  if (got != nonEmpty) fuzzing::fail("the parameters do not decode to the fields in " + address);
}

std::vector<std::string> fieldsOf(const uint8_t* data, std::size_t size, std::size_t count) {
  std::vector<std::string> fields(count);
  std::size_t field = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && field + 1 < count) {
      ++field;
      continue;
    }
    fields[field] += static_cast<char>(data[i]);
  }
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::silenceConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  auto f = fieldsOf(data, size, 8);

  if (decode(platform::percentEncode(f[0]), "the encoded text") != f[0]) fuzzing::fail("percentEncode does not decode back");

  std::string tweet = platform::tweetAddress(f[0], f[1]);
  expectParameters(parametersOf(tweet, "https://twitter.com/intent/tweet"), {{"text", f[0]}, {"url", f[1]}}, tweet);

  platform::FeedPost post{f[0], f[1], f[2], f[3], f[4]};
  std::string feed = platform::feedDialogAddress(f[5], post);
  expectParameters(parametersOf(feed, "https://www.facebook.com/dialog/feed"),
                   {{"app_id", f[5]},
                    {"display", "page"},
                    {"name", post.name},
                    {"caption", post.caption},
                    {"description", post.description},
                    {"link", post.link},
                    {"picture", post.picture},
                    {"redirect_uri", post.link}},
                   feed);

  const bool html = !f[7].empty() && (static_cast<unsigned char>(f[7][0]) & 1);
  platform::MailMessage mail{f[6], f[0], html};
  std::string mailto = platform::mailAddress(mail);
  const std::string body = html ? platform::htmlToPlainText(mail.body) : mail.body;
  expectParameters(parametersOf(mailto, "mailto:"), {{"subject", mail.subject}, {"body", body}}, mailto);
  return 0;
}
