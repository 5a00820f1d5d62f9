#include "io/format.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "io/layout.h"
#include "io/list_directed.h"
#include "io/record_sink.h"
#include "io/render.h"

namespace filterdesign::detail {

// ---------------------------------------------------------------------------
// Statement state
//
// The layout is executed as a machine that can stop and resume: it runs
// until it needs to know whether another value follows (a data item, a "\",
// the closing parenthesis) and waits there for the next add() or finish().
// So a value list handed over in steps makes the same records as the whole
// list at once, and every record is passed on as soon as it is complete.

namespace {

struct StatementState {
  int unit = 0;
  bool listDirected = false;
  bool finished = false;   // finish() has been called: no value follows
  bool ended = false;      // the last record has been passed on
  bool noAdvance = false;  // "\" reached after the last value
  bool inPool = false;

  // Formatted statements.
  std::string literals;
  Layout layout;
  int pc = 0;          // current item
  int copiesDone = 0;  // of the current data item's repeat count
  struct Frame {
    int open;
    int left;
  } frames[Layout::maxDepth];
  int depth = 0;
  int pending = 0;               // blanks skipped by X, written only if text follows
  const Value* value = nullptr;  // the value waiting to be taken, if any

  // List-directed statements.
  ListDirectedWriter list;

  std::string record;
};

using State = StatementState;

// Statements are rarely nested (never, in the programs); a small pool keeps
// the state, its layout and its record buffer allocated once for the run.
// The pool is made on first use and never destroyed, so a statement written
// during the program's end still finds it.
template <class T>
struct StatePool {
  static constexpr int size = 4;
  static inline bool used[size];

  static T* slots() {
    static T* const pool = new T[size];
    return pool;
  }
  static T* acquire() {
    for (int i = 0; i < size; ++i) {
      if (!used[i]) {
        used[i] = true;
        slots()[i].inPool = true;
        return &slots()[i];
      }
    }
    return new T;
  }
  static void release(T* state) {
    if (state->inPool) {
      used[state - slots()] = false;
    } else {
      delete state;
    }
  }
};

[[noreturn]] void programmingError(std::string_view what, std::string_view layout, int position) {
  std::fflush(stdout);
  std::fprintf(stderr, "record formatter: %.*s in layout \"%.*s\" at offset %d\n", static_cast<int>(what.size()),
               what.data(), static_cast<int>(layout.size()), layout.data(), position);
  std::abort();
}

void endRecord(State& s) {
  passRecord(s.unit, s.record, false);
  s.record.clear();
  s.pending = 0;
}

void endStatement(State& s) {
  passRecord(s.unit, s.record, s.noAdvance);
  s.record.clear();
  s.pending = 0;
  s.ended = true;
  s.value = nullptr;
}

void writePending(State& s) {
  if (s.pending > 0) {
    s.record.append(static_cast<std::size_t>(s.pending), ' ');
    s.pending = 0;
  }
}

const char* kindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Integer32: return "a 32-bit integer";
    case ValueKind::Real32: return "a 32-bit real";
    case ValueKind::Real64: return "a 64-bit real";
    case ValueKind::Text: return "a character value";
  }
  return "a value";
}

void renderItem(State& s, const LayoutItem& item, const Value& value) {
  bool matches = false;
  switch (item.kind) {
    case LayoutItemKind::Integer:
      matches = value.kind == ValueKind::Integer32;
      if (matches) appendInteger(s.record, value.integer, item.width);
      break;
    case LayoutItemKind::Fixed:
    case LayoutItemKind::Exponent: {
      matches = value.kind == ValueKind::Real32 || value.kind == ValueKind::Real64;
      if (!matches) break;
      const bool is32 = value.kind == ValueKind::Real32;
      const DecimalForm form = is32 ? decimalForm(value.real32) : decimalForm(value.real64);
      const int cap = is32 ? significantCap32 : significantCap64;
      if (item.kind == LayoutItemKind::Fixed) {
        appendFixed(s.record, form, cap, item.width, item.decimals);
      } else {
        appendExponent(s.record, form, cap, item.width, item.decimals);
      }
      break;
    }
    case LayoutItemKind::Text:
      matches = value.kind == ValueKind::Text;
      if (matches) appendText(s.record, value.text, item.width);
      break;
    default: break;
  }
  if (!matches) {
    std::fflush(stdout);
    std::fprintf(stderr, "record formatter: layout item %d does not take %s\n", s.pc, kindName(value.kind));
    std::abort();
  }
}

// Runs the layout until it must wait for the next value or the statement ends.
void run(State& s) {
  const Layout& layout = s.layout;
  while (!s.ended) {
    const LayoutItem& item = layout.items[s.pc];
    switch (item.kind) {
      case LayoutItemKind::Literal:
        writePending(s);
        s.record.append(s.literals, static_cast<std::size_t>(item.textStart),
                        static_cast<std::size_t>(item.textLength));
        ++s.pc;
        break;
      case LayoutItemKind::Skip:
        s.pending += item.width;
        ++s.pc;
        break;
      case LayoutItemKind::Slash:
        endRecord(s);
        ++s.pc;
        break;
      case LayoutItemKind::Backslash:
        if (s.value == nullptr) {
          if (!s.finished) return;  // does nothing if another value follows
          s.noAdvance = true;
        }
        ++s.pc;
        break;
      case LayoutItemKind::GroupOpen:
        s.frames[s.depth++] = {s.pc, item.repeat};
        ++s.pc;
        break;
      case LayoutItemKind::GroupClose: {
        StatementState::Frame& frame = s.frames[s.depth - 1];
        if (--frame.left > 0) {
          s.pc = frame.open + 1;
        } else {
          --s.depth;
          ++s.pc;
        }
        break;
      }
      case LayoutItemKind::End:
        if (s.value == nullptr) {
          if (!s.finished) return;
          endStatement(s);
          return;
        }
        if (!layout.reversionHasData) {  // values passed to a layout that takes none: dropped
          endStatement(s);
          return;
        }
        endRecord(s);
        s.pc = layout.reversion;
        s.depth = 0;
        s.copiesDone = 0;
        break;
      default:  // a data item
        if (s.value == nullptr) {
          if (!s.finished) return;
          endStatement(s);  // no value left: the statement ends here
          return;
        }
        writePending(s);
        renderItem(s, item, *s.value);
        s.value = nullptr;
        if (++s.copiesDone >= item.repeat) {
          s.copiesDone = 0;
          ++s.pc;
        }
        break;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// WriteStatement

struct WriteStatement::State : StatementState {};

WriteStatement::WriteStatement(int unit, std::string_view layout) : state_(StatePool<State>::acquire()) {
  State& s = *state_;
  s.unit = unit;
  s.listDirected = false;
  s.finished = false;
  s.ended = false;
  s.noAdvance = false;
  s.pc = 0;
  s.copiesDone = 0;
  s.depth = 0;
  s.pending = 0;
  s.value = nullptr;
  s.record.clear();
  const LayoutError error = parseLayout(layout, s.layout, s.literals);
  if (error.position >= 0) programmingError(error.message, layout, error.position);
  run(s);  // a leading literal or "/" is written at once
}

WriteStatement::WriteStatement(int unit) : state_(StatePool<State>::acquire()) {
  State& s = *state_;
  s.unit = unit;
  s.listDirected = true;
  s.finished = false;
  s.ended = false;
  s.list.start(unit, &s.record);
}

WriteStatement::~WriteStatement() {
  if (!state_->finished) finish();
  StatePool<State>::release(state_);
}

void WriteStatement::add(const Value& value) {
  State& s = *state_;
  if (s.ended || s.finished) return;
  if (s.listDirected) {
    s.list.add(value);
    return;
  }
  s.value = &value;
  run(s);
  s.value = nullptr;
}

void WriteStatement::finish() {
  State& s = *state_;
  if (s.finished) return;
  s.finished = true;
  if (s.listDirected) {
    s.list.finish();
    s.ended = true;
    return;
  }
  run(s);
}

void writeFormatted(int unit, std::string_view layout, std::initializer_list<Value> values) {
  WriteStatement statement(unit, layout);
  for (const Value& value : values) statement.add(value);
  statement.finish();
}

}  // namespace filterdesign::detail
