// The emulator's model as a web page reads it, and the commands text each
// label keeps: labels by id after a point, Clear, Pause and Resume waking
// the printer and told as events, listeners that leave; the lines of a label
// within the window's bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/line_window.h"
#include "emulator/model.h"

namespace zvx::emulator {
namespace {

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

Label OfPrinter1(long long number) {
  Label label;
  label.printer = 1;
  label.number = number;
  return label;
}

Event Arrived() { return {"label", 1, 0, "a label", nlohmann::json::object()}; }

TEST(EmulatorModelTest, LabelsPausesAndEventsAsAnObserverSeesThem) {
  Emulator model("/labels");
  int wakes = 0;
  PrinterStatus status;
  status.kind = "tcp";
  model.AddPrinter(status, [&] { ++wakes; });
  std::vector<std::string> seen;
  const long long subscription = model.Subscribe([&](const Event& e) { seen.push_back(e.kind); });
  for (int i = 1; i <= 3; ++i) model.AddLabel(OfPrinter1(i), Arrived());
  EXPECT_EQ(model.Printers().at(0).labels, 3);
  ASSERT_EQ(model.Labels(1).size(), 2u);
  EXPECT_EQ(model.Labels(1)[0].id, 2);
  EXPECT_EQ(model.FindLabel(3)->number, 3);
  EXPECT_FALSE(model.FindLabel(4));

  EXPECT_TRUE(model.Pause(1));
  EXPECT_TRUE(model.Paused(1));
  EXPECT_TRUE(model.Printers()[0].paused);
  EXPECT_TRUE(model.Resume(1));
  EXPECT_FALSE(model.Paused(1));
  EXPECT_FALSE(model.Pause(2));
  EXPECT_EQ(wakes, 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"label", "label", "label", "paused", "resumed"}));

  model.Unsubscribe(subscription);
  model.Clear();
  model.AddLabel(OfPrinter1(4), Arrived());
  EXPECT_EQ(seen.size(), 5u);
  ASSERT_EQ(model.Labels().size(), 1u);
  EXPECT_EQ(model.Labels()[0].id, 4);  // ids go on after a Clear
}

TEST(EmulatorModelTest, ALabelsCommandsAreItsLinesAsFarAsTheWindowKeepsThem) {
  LineWindow window(64);
  window.Append(Bytes("N\r\nq100\r\nW1\r\nN\r\n"));
  EXPECT_EQ(window.Lines(1, 3), "N\r\nq100\r\nW1\r\n");
  window.DropBefore(4);
  window.Append(Bytes("T1,1,0,1,1,1,N,\"" + std::string(100, 'x') + "\"\r\nW1\r\n"));
  // The long line did not fit: it is left out, the rest kept.
  EXPECT_EQ(window.Lines(4, 6), "W1\r\n");
  EXPECT_EQ(window.Line(), 7);
  window.Append(Bytes("A\nB\nC"));
  EXPECT_EQ(window.Lines(7, 9), "A\nB\nC");
}

}  // namespace
}  // namespace zvx::emulator
