#pragma once
// What travels between the web process and the shell for one page call. Shared by both ends so the two can
// never disagree on a field's position or type.

namespace fw::gtk::wire {

// Page → shell. Parameters "(aysbua(ayt)ay)":
//  - the command name as UTF-8 bytes, length-delimited: every code unit the page sent, NULs included, with an
//    unpaired surrogate written as U+FFFD (the page's string taken as a USVString, as the web platform does
//    when it turns a string into text). The shell judges exactly these bytes.
//  - the calling frame's URL ("" when the frame cannot be identified) and whether it is the main frame;
//  - the body kind;
//  - the attachments of a JSON body: (key as UTF-8 bytes, size) for each Uint8Array or ArrayBuffer that a
//    top-level key of the arguments object held; their bytes follow the JSON text in the body, in this order;
//  - the body, inline when small. Larger bodies travel in a sealed memfd (fd 0 of the message's fd list) and
//    the "ay" is empty; the shell maps the memfd only if it reads the body at all.
inline constexpr const char* call_message = "brivant-bridge.call";
inline constexpr const char* call_format = "(aysbua(ayt)ay)";

enum BodyKind : unsigned {
    json_inline = 0,  // UTF-8 JSON text, then the attachments' bytes, in the "ay"
    raw_inline = 1,   // raw bytes in the "ay"
    json_fd = 2,      // UTF-8 JSON text, then the attachments' bytes, in the memfd
    raw_fd = 3,       // raw bytes in the memfd
};

// Bodies up to this size go inline; larger ones through a memfd, which avoids copying them through the
// message serialiser.
inline constexpr unsigned long inline_body_limit = 64 * 1024;

// Shell → page. Parameters "(bs)": success flag and the answer's JSON text (the value or the error value).
inline constexpr const char* answer_message = "brivant-bridge.answer";
inline constexpr const char* answer_format = "(bs)";

}  // namespace fw::gtk::wire
