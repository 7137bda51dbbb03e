// Headless test harness (filled in with the engine runtime).
