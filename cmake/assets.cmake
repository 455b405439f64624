# Renders the SVG picture sources to the PNG/JPEG names the app loads (filled in by the asset pipeline).
