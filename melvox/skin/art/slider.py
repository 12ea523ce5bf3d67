"""Skin art of the slider family (drawn by its own control's author)."""
ART = []
