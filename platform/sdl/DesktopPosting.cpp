/*
 * Turns posts, tweets and mails into addresses and passes them to the openURL function. The
 * address builders share withQuery(), which encodes each value, and an HTML mail body first goes
 * through htmlToPlainText(). Callbacks are called before the composing method returns and know
 * only whether the address opened, not whether the player posted anything.
 */
#include "platform/sdl/DesktopPosting.h"

#include <cctype>
#include <iostream>
#include <utility>
#include <vector>

namespace platform {

namespace {

using Parameters = std::vector<std::pair<std::string, std::string>>;

// Empty values are left out: a share page treats "link=" differently from no link at all.
std::string withQuery(std::string address, const Parameters& parameters) {
  // '?' comes before the first value that is written, not the first in the list: an empty text
  // with url "u" gives "?url=u".
  char separator = '?';
  for (const auto& [key, value] : parameters) {
    if (value.empty()) continue;
    address += separator + key + '=' + percentEncode(value);
    separator = '&';
  }
  return address;
}

std::string lowercase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The value of attribute `name` in the inside of a tag (`a href="x" target=_blank`).
std::string attribute(std::string_view tag, std::string_view name) {
  // Lowercasing keeps the length, so positions found in lower also fit tag; the value is cut from
  // tag to keep its case.
  std::string lower = lowercase(tag);
  std::string key = std::string(name) + "=";
  for (size_t at = lower.find(key); at != std::string::npos; at = lower.find(key, at + 1)) {
    // Only a match at the start or after white space is a whole name: "data-href=" does not pass
    // for "href=".
    if (at > 0 && !std::isspace(static_cast<unsigned char>(lower[at - 1]))) continue;
    size_t start = at + key.size();
    if (start >= tag.size()) return {};
    char quote = tag[start];
    if (quote == '"' || quote == '\'') {
      // Without a closing quote the value runs to the end of the tag.
      size_t end = tag.find(quote, start + 1);
      return std::string(tag.substr(start + 1, end == std::string_view::npos ? end : end - start - 1));
    }
    size_t end = tag.find_first_of(" \t\r\n", start);
    return std::string(tag.substr(start, end == std::string_view::npos ? end : end - start));
  }
  return {};
}

// An empty result means "not decoded", and the caller then keeps the source text as it stands.
std::string decodeEntity(std::string_view entity) {
  if (entity == "amp") return "&";
  if (entity == "lt") return "<";
  if (entity == "gt") return ">";
  if (entity == "quot") return "\"";
  if (entity == "apos") return "'";
  if (entity == "nbsp") return " ";
  if (entity.size() > 1 && entity[0] == '#') {
    int code = 0;
    for (char c : entity.substr(1)) {
      // Testing code before it is multiplied keeps it from overflowing: it is at most 1114111
      // here, so the next value is at most 11141119.
      if (!std::isdigit(static_cast<unsigned char>(c)) || code > 0x10FFFF) return {};
      code = code * 10 + (c - '0');
    }
    // Only ASCII fits in one char of UTF-8. "&#65;" becomes "A", while "&#8217;" stays as written.
    if (code > 0 && code < 128) return std::string(1, static_cast<char>(code));
  }
  return {};
}

}  // namespace

std::string percentEncode(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string encoded;
  // Unsigned, so that bytes from 128 up give a valid index into hex: é is C3 A9 in UTF-8 and
  // becomes "%C3%A9".
  for (unsigned char c : text) {
    // Spelled out rather than isalnum(): the C locale is not guaranteed.
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += hex[c >> 4];
      encoded += hex[c & 15];
    }
  }
  return encoded;
}

std::string tweetAddress(const std::string& text, const std::string& url) {
  return withQuery("https://twitter.com/intent/tweet", {{"text", text}, {"url", url}});
}

std::string feedDialogAddress(const std::string& appId, const FeedPost& post) {
  // The web dialog returns the browser to redirect_uri when the player is done.
  return withQuery("https://www.facebook.com/dialog/feed",
                   {{"app_id", appId},
                    {"display", "page"},
                    {"name", post.name},
                    {"caption", post.caption},
                    {"description", post.description},
                    {"link", post.link},
                    {"picture", post.picture},
                    {"redirect_uri", post.link}});
}

// No recipient is given, so the query follows "mailto:" directly and the player fills in the
// address.
std::string mailAddress(const MailMessage& mail) {
  return withQuery("mailto:", {{"subject", mail.subject},
                               {"body", mail.isHtml ? htmlToPlainText(mail.body) : mail.body}});
}

// One pass over the source, copying text and acting on tags as they come: <a href="u">Play</a>
// becomes "Play (u)".
std::string htmlToPlainText(std::string_view html) {
  std::string text;
  std::vector<std::string> openLinks;
  bool lastWasSpace = false;
  for (size_t i = 0; i < html.size(); ++i) {
    char c = html[i];
    if (c == '<') {
      size_t end = html.find('>', i);
      if (end == std::string_view::npos) break;  // a torn tag at the end: drop it
      std::string_view tag = html.substr(i + 1, end - i - 1);
      // Moves to the '>', and the loop's own step goes past it.
      i = end;
      bool closing = !tag.empty() && tag[0] == '/';
      std::string_view body = closing ? tag.substr(1) : tag;
      // The name also ends at a slash, so "<br/>" is read as br.
      std::string name = lowercase(body.substr(0, body.find_first_of(" \t\r\n/")));
      if (name == "br") {
        text += '\n';
      } else if (name == "img") {
        text += attribute(body, "alt");
      } else if (name == "a" && !closing) {
        // Pushed even when the address is empty, so that each closing tag takes off its own link's
        // entry.
        openLinks.push_back(attribute(body, "href"));
      } else if (name == "a" && !openLinks.empty()) {
        if (!openLinks.back().empty()) text += " (" + openLinks.back() + ")";
        openLinks.pop_back();
      } else if (closing && (name == "p" || name == "div")) {
        text += '\n';
      }
      lastWasSpace = false;
      continue;
    }
    if (c == '&') {
      size_t end = html.find(';', i);
      // At most seven characters may stand between '&' and ';', so a plain ampersand is not paired
      // with a semicolon far along the text.
      if (end != std::string_view::npos && end - i <= 8) {
        std::string decoded = decodeEntity(html.substr(i + 1, end - i - 1));
        if (!decoded.empty()) {
          text += decoded;
          i = end;
          lastWasSpace = false;
          continue;
        }
      }
    }
    // HTML folds the line breaks and runs of spaces of its source into one space.
    bool space = std::isspace(static_cast<unsigned char>(c));
    if (space && lastWasSpace) continue;
    text += space ? ' ' : c;
    lastWasSpace = space;
  }
  return text;
}

DesktopPosting::DesktopPosting(std::function<bool(const std::string&)> openURL)
    : openURL_(std::move(openURL)) {}

void DesktopPosting::composeTweet(const std::string& text, const std::string& url,
                                  std::function<void(PostResult)> onClosed) {
  // An empty openURL_ counts as an address that did not open.
  bool opened = openURL_ && openURL_(tweetAddress(text, url));
  // The browser takes over; a page that opened counts as sent, one that did not as cancelled.
  if (onClosed) onClosed(opened ? PostResult::sent : PostResult::cancelled);
}

void DesktopPosting::socialLogin(const std::string& appId, std::function<void(bool)> onLogin) {
  // The web feed dialog asks for the login itself; here we only keep the application id.
  appId_ = appId;
  // The answer is true at once, before any login has taken place.
  if (onLogin) onLogin(true);
}

void DesktopPosting::showFeedDialog(const FeedPost& post,
                                    std::function<void(const std::string&)> onResponse) {
  // Needs the id kept by socialLogin(); before that call appId_ is empty and app_id is left out of
  // the address.
  std::string address = feedDialogAddress(appId_, post);
  bool opened = openURL_ && openURL_(address);
  if (onResponse) onResponse(opened ? "opened " + address : "not opened");
}

void DesktopPosting::composeMail(const MailMessage& mail) {
  if (!(openURL_ && openURL_(mailAddress(mail))))
    std::cout << "Posting: the mail program could not be opened\n";
}

}  // namespace platform
