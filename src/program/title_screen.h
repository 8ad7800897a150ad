#pragma once

void ShowTitle();
