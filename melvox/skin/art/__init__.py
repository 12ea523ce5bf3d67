"""One module per control family; each lists its files in ART."""
