"""The game's content generators: pictures, sounds and animation data."""
