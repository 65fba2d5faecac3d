void main() {}// old line endx
