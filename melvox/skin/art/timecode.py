"""Skin art of the timecode family (drawn by its own control's author)."""
ART = []
