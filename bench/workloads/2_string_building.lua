local parts = {}
for i = 1, 200000 do parts[#parts + 1] = "ab" end
print(#table.concat(parts))
