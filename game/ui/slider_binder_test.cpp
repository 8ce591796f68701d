#include "game/ui/slider_binder.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace jamless {
namespace {

TEST(SliderBinder, ShowsTheFirstValueWithOneDecimalAndASetOneWithTwoDigitsEachSide) {
  struct Case {
    float value;
    const char* first;
    const char* set;
  };
  const Case cases[] = {
      {1, "1.0", "01.00"},         {2.25f, "2.2", "02.25"},   {0.5f, "0.5", "00.50"},    {12.345f, "12.3", "12.35"},
      {123.4f, "123.4", "123.40"}, {-1.5f, "-1.5", "-01.50"}, {-0.001f, "0.0", "00.00"},  // no "-0"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(OneDecimal(c.value), c.first);
    EXPECT_EQ(TwoByTwoDigits(c.value), c.set);
  }
}

// A row of the settings screen: name, value and slider, bound to a speed from 0.5 to 3.
struct Row {
  Row() {
    engine::GameObject& row = engine.createObject("row");
    binder = &row.addComponent<SliderBinder>();
    binder->nameText = &row.createChild("name").addComponent<engine::Text>();
    binder->valueText = &row.createChild("value").addComponent<engine::Text>();
    slider = &row.createChild("slider").addComponent<engine::Slider>();
    binder->Init("SPEED", 1.5f, {0.5f, 3}, [this](float value) { passed.push_back(value); });
  }
  engine::Engine engine;
  SliderBinder* binder;
  engine::Slider* slider;
  std::vector<float> passed;
};

TEST(SliderBinder, InitShowsTheValueInForceAndFindsItsSlider) {
  Row row;
  EXPECT_EQ(row.binder->slider, row.slider);
  EXPECT_EQ(row.binder->nameText->text(), "SPEED");
  EXPECT_EQ(row.binder->valueText->text(), "1.5");
  EXPECT_EQ(row.slider->minValue(), 0.5f);
  EXPECT_EQ(row.slider->maxValue(), 3);
  EXPECT_EQ(row.slider->value(), 1.5f);
  EXPECT_TRUE(row.passed.empty());  // nothing changed yet
}

TEST(SliderBinder, AMoveOrAGivenValueIsShownAndPassedOnOnceWithinTheRange) {
  Row row;
  row.slider->setValue(2);
  EXPECT_EQ(row.binder->valueText->text(), "02.00");
  row.binder->UpdateGivenValue(10);  // past the end: the slider's own end
  EXPECT_EQ(row.slider->value(), 3);
  EXPECT_EQ(row.binder->valueText->text(), "03.00");
  EXPECT_EQ(row.passed, (std::vector<float>{2, 3}));
  // Bound again (the screen opened anew), the slider passes its moves on once, not once per binding.
  row.binder->Init("SPEED", 1, {0.5f, 3}, [&row](float value) { row.passed.push_back(-value); });
  row.slider->setValue(0.5f);
  EXPECT_EQ(row.passed, (std::vector<float>{2, 3, -0.5f}));
}

}  // namespace
}  // namespace jamless
