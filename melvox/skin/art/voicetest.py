"""Skin art of the voicetest family (drawn by its own control's author)."""
ART = []
