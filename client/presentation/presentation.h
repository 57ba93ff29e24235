#pragma once
// Presentation components: number display and tweens.
#include "presentation/number_shortening.h"
#include "presentation/tween_easing.h"
#include "presentation/ui_big_int_tween.h"
#include "presentation/ui_frame_animator.h"
#include "presentation/ui_int_tween.h"
#include "presentation/ui_number_shortener.h"
#include "presentation/ui_slider.h"
#include "presentation/ui_text.h"
#include "presentation/ui_text_tween.h"
#include "presentation/ui_toggle.h"
