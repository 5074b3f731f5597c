/*
 * Strips Telnet commands from incoming bytes with a state machine, queues refusals of unwanted
 * options, and doubles 255 in outgoing data. The state lives in the object, so a command cut off
 * by one read is finished by the next. One filter must therefore see one connection's bytes, in
 * order. Greeting makes the offers and requests whose acceptance Feed leaves unanswered.
 */
#include "door/telnet.h"

namespace door {
namespace {
constexpr unsigned char kWill = 251, kWont = 252, kDo = 253, kDont = 254, kSb = 250, kSe = 240;
constexpr unsigned char kEcho = 1, kSga = 3, kBinary = 0;

void Reply(std::string& out, unsigned char verb, unsigned char option) {
  out.push_back(static_cast<char>(kIac));
  out.push_back(static_cast<char>(verb));
  out.push_back(static_cast<char>(option));
}
}  // namespace

std::string TelnetFilter::Greeting() {
  std::string g;
  Reply(g, kWill, kEcho);
  Reply(g, kWill, kSga);
  Reply(g, kDo, kSga);
  Reply(g, kWill, kBinary);
  Reply(g, kDo, kBinary);
  return g;
}

std::string TelnetFilter::Feed(std::string_view raw, std::string& replies) {
  std::string data;
  for (char ch : raw) {
    const auto b = static_cast<unsigned char>(ch);
    switch (state_) {
      case State::Data:
        if (b == kIac)
          state_ = State::Iac;
        else
          data.push_back(ch);
        break;
      case State::Iac:
        if (b == kIac) {
          data.push_back(ch);
          state_ = State::Data;
        } else if (b >= kWill && b <= kDont) {
          // The four verbs are consecutive, 251 to 254; the verb is kept until its option byte
          // arrives, perhaps in a later call.
          verb_ = b;
          state_ = State::Option;
        } else if (b == kSb) {
          state_ = State::Sub;
        } else {
          state_ = State::Data;  // NOP, GA, AYT and the like carry nothing for us
        }
        break;
      case State::Option:
        // Agree to what we asked for; refuse the rest. Answers to our own offers are not answered
        // again, so negotiation cannot loop.
        if (verb_ == kDo && b != kEcho && b != kSga && b != kBinary) Reply(replies, kWont, b);
        // WILL 31 gets DONT 31 here, while an incoming WONT or DONT gets no reply.
        if (verb_ == kWill && b != kSga && b != kBinary) Reply(replies, kDont, b);
        state_ = State::Data;
        break;
      case State::Sub:
        if (b == kIac) state_ = State::SubIac;
        break;
      case State::SubIac:
        // Only 255 240 ends a subnegotiation; a doubled 255 inside it goes back to skipping.
        state_ = b == kSe ? State::Data : State::Sub;
        break;
    }
  }
  return data;
}

std::string TelnetFilter::Escape(std::string_view data) {
  std::string out;
  out.reserve(data.size());
  for (char ch : data) {
    out.push_back(ch);
    if (static_cast<unsigned char>(ch) == kIac) out.push_back(ch);
  }
  return out;
}

}  // namespace door
