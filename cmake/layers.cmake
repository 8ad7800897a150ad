# SPDX-License-Identifier: MIT
# The layers of src/, bottom to top, and for each the layers its files may
# include. CMakeLists.txt makes one static library per layer linked to exactly
# these; cmake/check-layers.cmake refuses every include outside them.
# docs/architecture.md draws the same map.
set(KALVANO_LAYERS platform core ui settings portfolio lines phone state data screens program)

set(KALVANO_LAYER_USES_platform "")
set(KALVANO_LAYER_USES_core platform)
set(KALVANO_LAYER_USES_ui core platform)
set(KALVANO_LAYER_USES_settings core platform)
set(KALVANO_LAYER_USES_portfolio settings core platform)
set(KALVANO_LAYER_USES_lines platform)
set(KALVANO_LAYER_USES_phone lines portfolio settings ui core platform)
set(KALVANO_LAYER_USES_state phone portfolio settings ui core platform)
set(KALVANO_LAYER_USES_data portfolio core platform)
set(KALVANO_LAYER_USES_screens state phone portfolio settings ui core platform)
set(KALVANO_LAYER_USES_program screens state phone portfolio settings ui core platform)
